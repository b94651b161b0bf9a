#pragma once
// Runs a program without a shell and collects what it wrote and how it ended.
// Console line ends come back as LF wherever the system writes CR LF.

#include <string>
#include <vector>

struct ProcessResult {
    std::string out;
    std::string err;
    int status = -1; // exit status, or 128 + signal number when killed
};

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& extraEnvironment = {});

// A program of this build as the tests run it: the one of the same name in the folder that
// QUILLORY_PROGRAMS names, when it is set, so that the same tests check the static programs.
std::string TestedProgram(const std::string& built);

// As RunProgram, for a program of this build: through the build's emulator when the build is
// for another processor.
ProcessResult RunBuiltProgram(const std::string& program, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& extraEnvironment = {});

// The command that starts a program of this build with its arguments, for a program of the host
// that starts it in turn (setpriv, say).
std::vector<std::string> BuiltProgramCommand(const std::string& program,
                                             const std::vector<std::string>& arguments);
