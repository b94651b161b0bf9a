#pragma once
// Decides one line: error strings first, then ok strings.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "tool/walk/SearchTerms.h"

// What one line decides, and by which string.
struct LineVerdict {
    int result = 0;                      // 1: an error string, 2: an ok string, 0: neither
    const std::string* string = nullptr; // the deciding string, one of those given
};

// The first error string that stands in the line, else the first ok string. A string
// stands where all its bytes follow one another among the line's bytes; zero bytes are
// no part of any string, so none can hide one.
LineVerdict DecideLine(const std::string& line, const std::vector<std::string>& errorStrings,
                       const std::vector<std::string>& okStrings);

// DecideLine over the lists, or over strings and patterns of several kinds, for the walks that
// judge lines, and that judge a line too long to hold by its parts.
class LineDecider {
  public:
    LineDecider(const std::vector<std::string>& errorStrings,
                const std::vector<std::string>& okStrings);
    // Over kinds of terms, strongest first: the result is the kind's place, from 1.
    explicit LineDecider(std::vector<SearchTerms> kinds);
    // The strings and patterns of one kind, as the options give them.
    struct Lists {
        const std::vector<std::string>& strings;
        const std::vector<std::string>& patterns;
    };
    // Over kinds given as lists, strongest first, every one of them ignoring case or none. Throws
    // Brix::Error with RE2's reason for a pattern that cannot be used.
    static LineDecider Over(std::initializer_list<Lists> kinds, bool ignoreCase);

    // Unless `lineStart`, the text is a later part of a line too long to hold.
    LineVerdict Decide(const std::string& line, bool lineStart = true) const;
    // The verdict of the parts' text when `found` is that of one more part; parts overlap by
    // one byte less than the longest string, so that each string stands wholly in one of them.
    void Join(LineVerdict& verdict, const LineVerdict& found) const;
    // No further part can change the verdict.
    bool Settled(const LineVerdict& verdict) const;
    // The most bytes a match can span; SearchTerms::kUnbounded with a pattern.
    std::size_t Longest() const { return longest; }
    // Only strings matched byte for byte, which the sieve can look for.
    bool Exact() const;
    // What the sieve must look for so that it passes over no line that the decider would judge.
    SieveStrings Sieved() const;
    // Whether the verdict's term is a pattern.
    bool ByPattern(const LineVerdict& verdict) const {
        return verdict.result != 0 &&
               kinds[static_cast<std::size_t>(verdict.result) - 1].IsPattern(verdict.string);
    }

  private:
    std::vector<SearchTerms> kinds;
    std::size_t longest = 0;
};

// The verdict's result; verbose runs print the deciding line's text, and whether a pattern
// decided.
int ReportLine(const LineVerdict& verdict, const std::string& line, long long lineNumber,
               bool verbose, bool byPattern = false);

// 1 when the line holds an error string, else 2 when it holds an ok string, else 0.
// Verbose runs print the deciding line's text.
int MatchLine(const std::string* line, long long lineNumber,
              const std::vector<std::string>& errorStrings,
              const std::vector<std::string>& okStrings, bool verbose);

// True when one of the strings, read up to its first zero byte, stands in the line; an
// empty string stands in every line.
bool ContainsAnyOf(const std::string& line, const std::vector<std::string>& strings);

// The first of the strings, in their order, that stands in the line, or null.
const std::string* FirstFoundIn(const std::string& line, const std::vector<std::string>& strings);
