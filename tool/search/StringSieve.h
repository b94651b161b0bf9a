#pragma once
// Finds where in a stretch of text the last of a set of search strings stands,
// looking for all of them in one pass over the bytes, and counts line ends as
// fast: a walk then hands on only the lines that hold a string and counts the rest.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "tool/search/Fingerprints.h"
#include "tool/search/PackedSearch.h"
#include "tool/search/generic/SieveScans.h"

// What a sieve looks for: strings that stand byte for byte, and strings whose ASCII letters
// stand in either case (other bytes byte for byte).
struct SieveStrings {
    std::vector<std::string> exact;
    std::vector<std::string> anyCase;
};

class StringSieve {
  public:
    using Vectors = VectorWidth;

    // Strings count up to their first zero byte, as the matcher reads them. One with a
    // line end can stand in no line and is left out, and so is one that holds another.
    StringSieve(const std::vector<std::string>& errorStrings,
                const std::vector<std::string>& okStrings, Vectors vectors = Vectors::Best);
    explicit StringSieve(const SieveStrings& wanted, Vectors vectors = Vectors::Best);
    StringSieve(const StringSieve&) = delete;
    StringSieve& operator=(const StringSieve&) = delete;

    // The same sieve for UTF-16LE text, whose code units stand at even offsets and whose
    // line end is 0A 00: it finds the strings' UTF-16 forms where the text converted to
    // UTF-8 holds them. Null when a string has no such form: one that is not well-formed
    // UTF-8 (it may stand inside a character), or one that holds U+FFFD, which every
    // unpaired surrogate converts to.
    std::unique_ptr<StringSieve> ForUtf16Le() const;

    // The bytes of a code unit: 1, or 2 for UTF-16LE.
    std::size_t Unit() const { return unit; }
    // An empty string stands in every line.
    bool MatchesEveryLine() const { return matchesEveryLine; }
    // The size of the longest string looked for, 0 when there is none.
    std::size_t Longest() const { return longest; }

    // The start of the last occurrence of one of the strings that lies wholly inside
    // text[0, size), or null. With lineEnds, also the number of line ends from there (from
    // the start of the text when there is none) to the end, counted in the same pass.
    // For UTF-16LE, text and size are whole code units.
    const char* FindLast(const char* text, std::size_t size, std::size_t* lineEnds = nullptr) const;

  private:
    StringSieve(std::vector<std::string> texts, std::vector<std::string> folds, std::size_t unit,
                bool matchesEveryLine, Vectors vectors);
    void Keep(std::vector<std::string> texts, std::vector<std::string> folds);
    const char* FindLastOfMany(const char* text, std::size_t size) const;

    const Vectors vectors;
    const std::size_t unit = 1;
    std::vector<std::string> texts;
    std::vector<std::string> folds;   // for each text, its fold bytes, or empty: byte for byte
    std::vector<SieveString> strings; // pointing into texts and folds
    // With many strings, those of four bytes or more are found by their fingerprints and
    // the others in a scan, or, with more than a few, in the packed search.
    std::unique_ptr<Fingerprints> fingerprints;
    std::vector<SieveString> scanned;
    std::unique_ptr<PackedSearch> packed;
    bool matchesEveryLine = false;
    std::size_t longest = 0;
    const SieveScans* scans;
};
