#pragma once
// Finds where in a stretch of text the last of a set of search strings stands,
// looking for all of them in one pass over the bytes, and counts line ends as
// fast: a walk then hands on only the lines that hold a string and counts the rest.

#include <cstddef>
#include <string>
#include <vector>

#include "tool/SieveScans.h"

class StringSieve {
  public:
    // Vector widths the scans may use; Best is the widest this processor has.
    enum class Vectors { None, Sse2, Avx2, Best };

    // Strings count up to their first zero byte, as the matcher reads them. One with a
    // line end can stand in no line and is left out, and so is one that holds another.
    StringSieve(const std::vector<std::string>& errorStrings,
                const std::vector<std::string>& okStrings, Vectors vectors = Vectors::Best);
    StringSieve(const StringSieve&) = delete;
    StringSieve& operator=(const StringSieve&) = delete;

    // An empty string stands in every line.
    bool MatchesEveryLine() const { return matchesEveryLine; }
    // The size of the longest string looked for, 0 when there is none.
    std::size_t Longest() const { return longest; }

    // The start of the last occurrence of one of the strings that lies wholly inside
    // text[0, size), or null. With lineEnds, also the number of '\n' from there (from the
    // start of the text when there is none) to the end, counted in the same pass.
    const char* FindLast(const char* text, std::size_t size, std::size_t* lineEnds = nullptr) const;

  private:
    const char* FindLastInSeveralScans(const char* text, std::size_t size) const;

    std::vector<std::string> texts;
    std::vector<SieveString> strings; // pointing into texts
    bool matchesEveryLine = false;
    std::size_t longest = 0;
    const SieveScans* scans;
};

// The last '\n' in [begin, end), or null: the one search for a line end that every walk uses.
const char* FindLastLineEnd(const char* begin, const char* end,
                            StringSieve::Vectors vectors = StringSieve::Vectors::Best);
