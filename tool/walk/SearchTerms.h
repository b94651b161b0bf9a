#pragma once
// The strings and patterns of one kind of line (error, warning or ok): a line holds the kind
// when one of its strings stands in it or one of its patterns matches it.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "tool/search/StringSieve.h"

namespace re2 {
class RE2;
}

class SearchTerms {
  public:
    // Strings count up to their first zero byte. With `ignoreCase`, strings and patterns
    // match whatever the case of their letters, by Unicode simple case folding. Patterns are
    // RE2's syntax, each applied to one line without its line end (LF or CR LF). Patterns and
    // strings that ignore case take no part of a line's leading byte-order mark (U+FEFF) for
    // text. Throws Brix::Error with RE2's reason for a pattern that cannot be used, or for one
    // that matches an empty line.
    SearchTerms(const std::vector<std::string>& strings, const std::vector<std::string>& patterns,
                bool ignoreCase);
    // Strings alone, matched byte for byte.
    explicit SearchTerms(const std::vector<std::string>& strings);
    SearchTerms(SearchTerms&&) noexcept;
    ~SearchTerms();

    // The first term, strings before patterns, each in its order, that the line holds: as it
    // was given, or null. Unless `lineStart`, the text is a later part of a line.
    const std::string* FirstIn(const std::string& line, bool lineStart = true) const;
    // Whether the pattern, if RE2 can use it, matches an empty line, and so every line.
    static bool MatchesEmptyLine(const std::string& pattern);
    // The terms as given, strings first; FirstIn points into them.
    const std::vector<std::string>& Terms() const { return terms; }
    // Only strings matched byte for byte, which the sieve can look for.
    bool Exact() const { return compiled.empty(); }
    // Adds what the sieve must look for so that it passes over no line these terms match:
    // the strings, and for the others the strings that every match holds in some case, or an
    // empty string when a term can match without one.
    void AddSieved(SieveStrings& sieved) const;
    // Whether a term that FirstIn gave is a pattern.
    bool IsPattern(const std::string* term) const {
        return term >= terms.data() + stringCount && term < terms.data() + terms.size();
    }
    // The most bytes a match can span; kUnbounded when a pattern may span a line of any length.
    static constexpr std::size_t kUnbounded = static_cast<std::size_t>(-1);
    std::size_t LongestMatch() const { return longestMatch; }

  private:
    std::vector<std::string> terms;
    std::size_t stringCount = 0;  // the first terms are strings,
    std::size_t exactStrings = 0; // searched byte for byte unless they ignore case
    std::vector<std::unique_ptr<re2::RE2>> compiled; // the others, in order
    std::size_t longestMatch = 0;
};
