#pragma once
// The verdict for one log file, read from its last line upwards, as quillory reports it.

#include <string>
#include <vector>

#include "tool/read/LogHistory.h"
#include "tool/walk/LineMatch.h"

// 1 when an error string is met first, 2 when an ok string is, 0 when neither
// is; throws Brix::Error when the file cannot be measured, opened or read.
int ScanLogFromBottom(const std::string& fileName, const std::vector<std::string>& errorStrings,
                      const std::vector<std::string>& okStrings, bool verbose);

// Patterns beside the strings, and whether strings and patterns ignore case.
struct PatternOptions {
    std::vector<std::string> errorPatterns; // -re
    std::vector<std::string> okPatterns;    // -okre
    bool ignoreCase = false;                // -i
};

// The decider over the strings and patterns: error ones first, then ok ones. Throws Brix::Error
// with RE2's reason for a pattern that cannot be used.
LineDecider DeciderFor(const std::vector<std::string>& errorStrings,
                       const std::vector<std::string>& okStrings, const PatternOptions& patterns);

// The same across the log's history: the log, then its predecessors as the request allows.
// Verbose runs name each predecessor as it is walked, and what each walk found.
HistoryVerdict ScanHistoryFromBottom(const HistoryRequest& request,
                                     const std::vector<std::string>& errorStrings,
                                     const std::vector<std::string>& okStrings, bool verbose,
                                     const PatternOptions& patterns = {});
