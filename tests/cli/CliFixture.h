#pragma once
// Runs the built quillory in a private directory, on logs made for the test.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Log.h"

// A verbose run's output around the scan's own lines, for one error and one ok string.
inline std::string VerboseRun(const std::string& log, const std::string& scan, int status,
                              const std::string& error = "Fatal",
                              const std::string& ok = "Started") {
    return "Searching for 1 error string(s):\n\t[" + error + "]\nSearching for 1 OK string(s):\n\t[" +
           ok + "]\nUsing file name \"" + log + "\".\n" + scan + "Done. Return value is " +
           std::to_string(status) + ".\n";
}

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
