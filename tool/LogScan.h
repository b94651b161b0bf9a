#pragma once
// The verdict for one log file, read from its last line upwards.

#include <string>
#include <vector>

// 1 when an error string is met first, 2 when an ok string is, 0 when neither
// is; throws Brix::Error when the file cannot be measured, opened or read.
int ScanLogFromBottom(const std::string& fileName, const std::vector<std::string>& errorStrings,
                      const std::vector<std::string>& okStrings, bool verbose);
