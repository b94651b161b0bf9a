#pragma once
// Decides one line: error strings first, then ok strings.

#include <string>
#include <vector>

// 1 when the line's text holds an error string, else 2 when it holds an ok string,
// else 0. The text starts at the line's first byte that is no zero and ends at the
// next zero byte. Verbose runs print the deciding line's text.
int MatchLine(const std::string* line, long long lineNumber, const std::vector<std::string>& errorStrings,
              const std::vector<std::string>& okStrings, bool verbose);

// True when one of the strings, read up to its first zero byte, occurs in the line's
// text; an empty string occurs in every line.
bool ContainsAnyOf(const std::string& line, const std::vector<std::string>& strings);

// The first of the strings, in their order, that occurs in the line's text, or null.
const std::string* FirstFoundIn(const std::string& line, const std::vector<std::string>& strings);

// The line's text: from its first byte that is no zero up to the next zero byte.
std::string TextOfLine(const std::string& line);
