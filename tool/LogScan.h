#pragma once
// The verdict for one log file, read from its last line upwards.

#include <string>
#include <vector>

#include "tool/LineSignal.h"
#include "tool/StringSieve.h"

// 1 when an error string is met first, 2 when an ok string is, 0 when neither
// is; throws Brix::Error when the file cannot be measured, opened or read.
int ScanLogFromBottom(const std::string& fileName, const std::vector<std::string>& errorStrings,
                      const std::vector<std::string>& okStrings, bool verbose);

// Walks the log from its last line upwards, emitting the lines that may hold one of the
// sieve's strings, and returns what the first non-zero emission returns, or 0. lineCounter
// ends as the number of lines walked; `empty` tells a log of no bytes. Throws Brix::Error
// when the file cannot be opened, measured or read.
int WalkLogFromBottom(const std::string& fileName, const StringSieve& sieve, LineSignal& signal,
                      long long& lineCounter, bool& empty);
