#pragma once
// The command line of check_quillory, in the style of the Monitoring Plugins.

#include <string>
#include <vector>

#include "tool/read/LogEncoding.h"
#include "tool/walk/LineMatch.h"

struct PluginOptions {
    std::vector<std::string> files; // as given, each checked on its own
    // -u/--unit: the systemd unit's journal entries instead of log files; --journal-dir: the
    // journal files there instead of the system journal.
    bool journal = false;
    std::string unit;
    std::string journalDir;
    std::vector<std::string> errorStrings;
    std::vector<std::string> warnStrings;
    std::vector<std::string> okStrings;
    std::vector<std::string> errorPatterns;
    std::vector<std::string> warnPatterns;
    std::vector<std::string> okPatterns;
    bool ignoreCase = false; // strings and patterns alike
    // Count thresholds for the error lines since the newest ok line; 0 when not given.
    long warningCount = 0;
    long criticalCount = 0;
    unsigned timeout = 10; // seconds
    long rotated = 0;      // rotated predecessors that may be walked
    // A folder where they are looked for too.
    std::string rotatedDir;
    long maxAgeMinutes = 0;
    int missing = 3; // the state for a log that does not exist or a unit without entries
    LogEncoding encoding = LogEncoding::Auto;
    bool verbose = false;
    // --textfile: where the check's metrics are written too, for node_exporter.
    std::string textfile;
    bool help = false;
    bool version = false;
};

// The decider over the strings and patterns, error ones first, then warning ones, then ok ones;
// throws Brix::Error with RE2's reason for a pattern that cannot be used.
LineDecider DeciderOf(const PluginOptions& options);

// The plugin's result for a verdict of that decider: 1 for an error, 3 for a warning, 2 for an
// ok string or pattern, 0 for none.
int PluginResultOf(const LineVerdict& verdict);

// Reads short options (-f LOG, -fLOG) and long ones (--file LOG, --file=LOG) in any order.
// Throws Brix::Error for a command line that cannot be used: an unknown option, a missing
// value, a stray word, an empty search string, or, unless help or the version is asked for,
// no log or no error string.
PluginOptions ParsePluginOptions(int argc, char** argv);
