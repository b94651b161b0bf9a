#pragma once
// The output of check_quillory: one line that a monitoring engine shows and keeps, with
// performance data after " | ", then, for several logs, a line for each; at most 8 KiB in all.

#include <string>
#include <vector>

enum class PluginState { Ok = 0, Warning = 1, Critical = 2, Unknown = 3 };

// What a walk of the log found.
struct PluginVerdict {
    int result = 0;          // 1: an error string first, 2: an ok string,
                             // 3: a warning string, 0: none
    std::string string;      // the deciding string, or pattern:
    bool pattern = false;    // it is a pattern
    long long lines = 0;     // the lines walked: the deciding line's number
    std::string line;        // the deciding line's text
    bool empty = false;      // the log has no bytes
    double seconds = 0;      // the time the walk took
    std::string file;        // the file that decided, else the log
    std::size_t files = 1;   // the files walked: the log and its predecessors
    bool logMissing = false; // only predecessors were walked
    bool stale = false;      // the log was last written too long ago:
    long long age = -1;      // this many seconds ago (-1: not asked)
    long maxAgeMinutes = 0;  // more than this allows
    // With count thresholds the walk goes on past error lines to the newest ok line (result
    // 2) or the top (0), and `string`, `line` and the line's number `errorLine` are those of the
    // newest error line.
    bool counting = false;
    long long errors = 0; // the error lines walked
    long long errorLine = 0;
    bool warned = false;   // a warning line was walked
    long warningCount = 0; // the thresholds, 0 when not given
    long criticalCount = 0;
};

// Text from the log or the command line made fit for that line: control bytes, '|' and bytes
// that are no part of a UTF-8 character are written as \xNN, so that no log line can end the
// line or forge performance data; the result is cut after `limit` bytes, never inside a
// character or an escape, with "..." when it was.
std::string Harmless(const std::string& text, std::size_t limit);

// The size of the UTF-8 character that starts at `at`, or 0 when none does.
std::size_t Utf8CharacterSize(const std::string& text, std::size_t at);

PluginState StateOf(const PluginVerdict& verdict);

// What the check of one log gives: its state, the text that tells why, and its performance
// data.
struct LogOutcome {
    PluginState state = PluginState::Unknown;
    std::string log; // its name, made harmless
    std::string text;
    std::string data;
    // Of a walk that gave a verdict: the lines walked, the log's age in seconds (with -a) and the
    // error lines (with count thresholds); -1 when not known.
    long long lines = -1;
    long long age = -1;
    long long errors = -1;
};

// The outcome of a walk of `file`; `label` names its performance data, empty for a check of one
// log.
LogOutcome VerdictOutcome(const PluginVerdict& verdict, const std::string& file,
                          const std::string& label);

// The outcome of a check of `file` that could not be done, with the reason quillory gives;
// `file` is empty for a failure that concerns no log.
LogOutcome FailureOutcome(const std::string& file, const std::string& reason);

// The outcome for a log that does not exist, in the state chosen for it; UNKNOWN tells it as a
// failure.
LogOutcome MissingOutcome(PluginState state, const std::string& file);

// The whole output: for one log its outcome alone, for several the worst state and the logs
// that are not OK first, then a line for each; with `verbose`, the strings searched for follow.
std::string PluginReport(const std::vector<LogOutcome>& outcomes,
                         const std::vector<std::vector<std::string>>& stringLists, bool verbose);

// The worst of the states: CRITICAL, then WARNING, then UNKNOWN, then OK.
PluginState WorstOf(const std::vector<LogOutcome>& outcomes);
