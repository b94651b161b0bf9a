#pragma once
// Decides one line: error strings first, then ok strings.

#include <string>
#include <vector>

// 1 when the line holds an error string, else 2 when it holds an ok string,
// else 0. Verbose runs print the deciding line.
int MatchLine(const std::string* line, long long lineNumber, const std::vector<std::string>& errorStrings,
              const std::vector<std::string>& okStrings, bool verbose);

// True when one of the strings occurs in the line, both read up to their first
// zero byte; an empty string occurs in every line.
bool ContainsAnyOf(const std::string& line, const std::vector<std::string>& strings);
