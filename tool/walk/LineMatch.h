#pragma once
// Decides one line: error strings first, then ok strings.

#include <functional>
#include <string>
#include <vector>

// What one line decides, and by which string.
struct LineVerdict {
    int result = 0;                       // 1: an error string, 2: an ok string, 0: neither
    const std::string* string = nullptr;  // the deciding string, one of those given
};

// The first error string that stands in the line, else the first ok string. A string
// stands where all its bytes follow one another among the line's bytes; zero bytes are
// no part of any string, so none can hide one.
LineVerdict DecideLine(const std::string& line, const std::vector<std::string>& errorStrings,
                       const std::vector<std::string>& okStrings);

// What DecideLine gives for a line, as the walks that must judge lines without reporting take
// it; the lists must outlive it.
std::function<int(const std::string&)> DeciderOf(const std::vector<std::string>& errorStrings,
                                                 const std::vector<std::string>& okStrings);

// 1 when the line holds an error string, else 2 when it holds an ok string, else 0.
// Verbose runs print the deciding line's text.
int MatchLine(const std::string* line, long long lineNumber, const std::vector<std::string>& errorStrings,
              const std::vector<std::string>& okStrings, bool verbose);

// True when one of the strings, read up to its first zero byte, stands in the line; an
// empty string stands in every line.
bool ContainsAnyOf(const std::string& line, const std::vector<std::string>& strings);

// The first of the strings, in their order, that stands in the line, or null.
const std::string* FirstFoundIn(const std::string& line, const std::vector<std::string>& strings);

// The line's text as it is shown: its bytes without the zero bytes.
std::string TextOfLine(const std::string& line);
