#pragma once
// The output of check_quillory: one line that a monitoring engine shows and keeps, with
// performance data after " | ", at most 8 KiB in all.

#include <string>
#include <vector>

enum class PluginState { Ok = 0, Warning = 1, Critical = 2, Unknown = 3 };

// What a walk of the log found.
struct PluginVerdict {
    int result = 0;                        // 1: an error string first, 2: an ok string, 0: none
    std::string string;                    // the deciding string
    long long lines = 0;                   // the lines walked: the deciding line's number
    std::string line;                      // the deciding line's text
    bool empty = false;                    // the log has no bytes
    double seconds = 0;                    // the time the walk took
    std::string file;                      // the file that decided, else the log
    std::size_t files = 1;                 // the files walked: the log and its predecessors
    bool logMissing = false;               // only predecessors were walked
    bool stale = false;                    // the log was last written too long ago:
    long long age = -1;                    // this many seconds ago (-1: not asked)
    long maxAgeMinutes = 0;                // more than this allows
};

// Text from the log or the command line made fit for that line: control bytes and '|' are
// written as \xNN, so that no log line can end the line or forge performance data, and it
// is cut after `limit` bytes, at the start of a character, with "..." when it was.
std::string Harmless(const std::string& text, std::size_t limit);

// The whole output for a verdict on `file`; with `verbose`, the strings searched for follow.
std::string VerdictReport(const PluginVerdict& verdict, const std::string& file,
                          const std::vector<std::string>& errorStrings,
                          const std::vector<std::string>& okStrings, bool verbose);

// The output for a check that could not be done, with the reason quillory gives.
std::string FailureReport(const std::string& reason);

// The output for a log that does not exist, in the state chosen for it.
std::string MissingReport(PluginState state, const std::string& file);

PluginState StateOf(const PluginVerdict& verdict);
