#pragma once
// The command line of check_quillory, in the style of the Monitoring Plugins.

#include <string>
#include <vector>

struct PluginOptions {
    std::string file;
    std::vector<std::string> errorStrings;
    std::vector<std::string> okStrings;
    unsigned timeout = 10; // seconds
    long rotated = 0;      // rotated predecessors that may be walked
    long maxAgeMinutes = 0;
    int missing = 3;       // the state for a log that does not exist: UNKNOWN
    // Not from the command line: the log's names on earlier days, from its date macros.
    std::vector<std::string> earlierNames;
    bool verbose = false;
    bool help = false;
    bool version = false;
};

// Reads short options (-f LOG, -fLOG) and long ones (--file LOG, --file=LOG) in any order.
// Throws Brix::Error for a command line that cannot be used: an unknown option, a missing
// value, a stray word, or, unless help or the version is asked for, no log or no error string.
PluginOptions ParsePluginOptions(int argc, char** argv);
