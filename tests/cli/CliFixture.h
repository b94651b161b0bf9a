#pragma once
// Runs the built quillory in a private directory, on logs made for the test.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/LineRules.h"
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

// The scan's verbose lines for a log, as the reference model of the line rules decides it.
inline std::string VerboseScan(const LineRules::Decision& decision) {
    std::string scan;
    if (decision.result != 0)
        scan = std::string("Matched an ") + (decision.result == 1 ? "error" : "ok") + " string " +
               std::to_string(decision.lines) + " line(s) from the bottom of the file: [" +
               LineRules::TextOf(decision.line) + "]\n";
    return scan + "Processed " + std::to_string(decision.lines) +
           " lines from the bottom of the file.\n";
}

class Cli : public ::testing::Test {
  protected:
    ProcessResult Run(const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment = {},
                      const std::string& program = QUILLORY_BINARY) const {
        ProcessResult result = RunBuiltProgram(program, arguments, environment);
        EXPECT_EQ(result.err, "") << "nothing may go to standard error";
        return result;
    }
    std::string Log(const std::string& bytes, const std::string& name = "app.log") const {
        return dir.WriteFile(name, bytes);
    }
    TempDir dir;
};
