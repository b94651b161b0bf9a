#pragma once
// Decides one line: error strings first, then ok strings.

#include <cstddef>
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

// DecideLine over the lists, for the walks that judge lines without reporting them, or judge
// a line too long to hold by its parts; the lists must outlive it.
class LineDecider {
  public:
    LineDecider(const std::vector<std::string>& errorStrings,
                const std::vector<std::string>& okStrings);
    // Over kinds of strings, strongest first: the result is the kind's place, from 1.
    explicit LineDecider(std::vector<const std::vector<std::string>*> kinds);

    LineVerdict Decide(const std::string& line) const;
    // The verdict of the parts' text when `found` is that of one more part; parts overlap by
    // one byte less than the longest string, so that each string stands wholly in one of them.
    void Join(LineVerdict& verdict, const LineVerdict& found) const;
    // No further part can change the verdict.
    bool Settled(const LineVerdict& verdict) const;
    // The size of the longest string, as it is searched for.
    std::size_t Longest() const { return longest; }

  private:
    std::vector<const std::vector<std::string>*> kinds;
    std::size_t longest = 0;
};

// 1 when the line holds an error string, else 2 when it holds an ok string, else 0.
// Verbose runs print the deciding line's text.
int MatchLine(const std::string* line, long long lineNumber, const std::vector<std::string>& errorStrings,
              const std::vector<std::string>& okStrings, bool verbose);

// True when one of the strings, read up to its first zero byte, stands in the line; an
// empty string stands in every line.
bool ContainsAnyOf(const std::string& line, const std::vector<std::string>& strings);

// The first of the strings, in their order, that stands in the line, or null.
const std::string* FirstFoundIn(const std::string& line, const std::vector<std::string>& strings);
