#pragma once
// Runs the built quillory in a private directory.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

class Cli : public ::testing::Test {
  protected:
    ProcessResult Run(const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment = {},
                      const std::string& program = QUILLORY_BINARY) const {
        ProcessResult result = RunProgram(program, arguments, environment);
        EXPECT_EQ(result.err, "") << "nothing may go to standard error";
        return result;
    }
    std::string Log(const std::string& bytes, const std::string& name = "app.log") const {
        return dir.WriteFile(name, bytes);
    }
    TempDir dir;
};
