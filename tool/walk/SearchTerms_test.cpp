/*
 * Checks SearchTerms through its public calls: which term FirstIn reports for a line, the
 * Brix::Error text given for patterns that cannot be used or that match an empty line, what Exact
 * and LongestMatch tell, and what AddSieved adds for very long terms. The table-driven tests build
 * a new SearchTerms for each case.
 */
#include "tool/walk/SearchTerms.h"

#include <gtest/gtest.h>

#include "base/Error.h"

namespace {

// Turns FirstIn's pointer into comparable text: the term up to its first zero byte, as strings
// count, or "(none)". A term given as "ab", a zero byte and "cd" therefore compares equal to "ab".
std::string FoundIn(const SearchTerms& terms, const std::string& line) {
    const std::string* found = terms.FirstIn(line);
    return found != nullptr ? found->c_str() : "(none)";
}

} // namespace

// A found string beats a matching pattern, as in the first case. Among patterns the first listed
// wins: in the third case both match "ERROR: memory exhausted". Ignoring case, the whole mark at a
// line's start is dropped before matching, so a string that begins with the mark's last byte is
// not found. A nested repetition over a 100000-byte line must simply give no match.
TEST(SearchTerms, StringsFirstThenPatternsEachInItsOrder) {
    const struct {
        std::vector<std::string> strings;
        std::vector<std::string> patterns;
        bool ignoreCase;
        std::string line;
        std::string found;
    } cases[] = {
        {{"FATAL"}, {"code=5\\d\\d"}, false, "code=503 FATAL", "FATAL"},
        {{"FATAL"}, {"code=5\\d\\d"}, false, "code=503 fatal", "code=5\\d\\d"},
        {{},
         {"(disk|memory) (full|exhausted)", "^ERROR"},
         false,
         "ERROR: memory exhausted",
         "(disk|memory) (full|exhausted)"},
        {{}, {"^ERROR"}, false, "an ERROR", "(none)"},
        {{}, {"timeout$"}, false, "timeout\r", "timeout$"}, // no CR of a CR LF line end
        {{}, {"timeout\\r"}, false, "timeout\r", "(none)"},
        {{},
         {"^FATAL.*full$"},
         true,
         "\xEF\xBB\xBF"
         "fatal: disk full\r",
         "^FATAL.*full$"},
        {{"\xBF"
          "fatal"},
         {},
         true,
         "\xEF\xBB\xBF"
         "Fatal",
         "(none)"}, // the mark is no text
        {{"FATAL"}, {}, true, "a fatal error", "FATAL"},
        {{"\xC3\xA9"
          "chec"},
         {},
         true,
         "\xC3\x89"
         "CHEC total",
         "\xC3\xA9"
         "chec"}, // é and É
        {{},
         {"\xC3\xA9"
          "CHEC"},
         true,
         "\xC3\x89"
         "chec",
         "\xC3\xA9"
         "CHEC"},
        {{"k"}, {}, true, "\xE2\x84\xAA", "k"}, // KELVIN SIGN folds to k
        {{"\xFF"
          "ab"},
         {},
         true,
         "x\xFF"
         "AB",
         "\xFF"
         "ab"},                                             // no UTF-8: byte by byte
        {{std::string("ab\0cd", 5)}, {}, true, "AB", "ab"}, // a string ends at its zero byte
        {{}, {"a[^x]b"}, false, "a\nb", "(none)"},          // a match never spans lines
        {{}, {"(a*)*b"}, false, std::string(100000, 'a'), "(none)"},
    };
    // Each case gets its own terms. The failure message prints the line escaped, so CR and the
    // mark bytes stay readable.
    for (const auto& c : cases) {
        const SearchTerms terms(c.strings, c.patterns, c.ignoreCase);
        EXPECT_EQ(FoundIn(terms, c.line), c.found)
            << ::testing::PrintToString(c.line) << " ignoring case: " << c.ignoreCase;
    }
}

// "Service started|" has an empty alternative, and "^$" matches only an empty line; both would
// match every line, so both are refused with that reason rather than RE2's.
TEST(SearchTerms, APatternThatCannotBeUsedGivesRe2sReason) {
    const struct {
        std::string pattern;
        std::string why;
    } cases[] = {
        {"(a*", "Unable to use the pattern \"(a*\": missing ): (a*"},
        {"a{2,1}", "Unable to use the pattern \"a{2,1}\": invalid repetition size: {2,1}"},
        {"\\p{Nope}",
         "Unable to use the pattern \"\\p{Nope}\": invalid character class range: \\p{Nope}"},
        {"((((((((((a{1000}){1000}){1000})))))))))",
         "Unable to use the pattern \"((((((((((a{1000}){1000}){1000})))))))))\": invalid "
         "repetition "
         "size: {1000}"},
        {"Service started|",
         "Unable to use the pattern \"Service started|\": it matches an empty line, and so would "
         "match every line"},
        {"^$",
         "Unable to use the pattern \"^$\": it matches an empty line, and so would match every "
         "line"},
    };
    for (const auto& c : cases) {
        try {
            SearchTerms({}, {c.pattern}, false);
            // Reached only if the constructor took the pattern; otherwise the whole message text
            // is compared.
            ADD_FAILURE() << c.pattern << " was taken";
        } catch (const Brix::Error& error) {
            EXPECT_EQ(error.GetText(), c.why);
        }
    }
}

TEST(SearchTerms, TellsHowFarAMatchReaches) {
    EXPECT_TRUE(SearchTerms({"FATAL"}).Exact());
    EXPECT_EQ(SearchTerms({"FATAL", "ab"}).LongestMatch(), 5u);
    // Ignoring case, strings are compiled too, so the terms are no longer byte for byte.
    EXPECT_FALSE(SearchTerms({"FATAL"}, {}, true).Exact());
    // FATAL has 5 characters, and each may fold to up to 4 bytes: 4 × 5 = 20.
    EXPECT_EQ(SearchTerms({"FATAL"}, {}, true).LongestMatch(), 20u);
    // No UTF-8: byte for byte, continuation bytes too.
    EXPECT_EQ(SearchTerms({"F\xA0\xA0\xA0\xA0\xA0\xA0"}, {}, true).LongestMatch(), 7u);
    // Any pattern makes the span unbounded, whatever the strings.
    EXPECT_EQ(SearchTerms({"FATAL"}, {"x"}, false).LongestMatch(), SearchTerms::kUnbounded);
}

// The sieve's strings for a long pattern or string are found without a call per byte.
TEST(SearchTerms, LongPatternsAndStringsAreTaken) {
    // Ninety a{1000} in a row give a pattern whose matches each hold 90000 letters. Together with
    // a 100000-byte string that ignores case, each term must add exactly one empty string and no
    // any-case string.
    std::string repeated;
    for (int i = 0; i < 90; ++i)
        repeated += "a{1000}";
    SieveStrings sieved;
    SearchTerms({}, {repeated}, false).AddSieved(sieved);
    SearchTerms({std::string(100000, 'x')}, {}, true).AddSieved(sieved);
    // Too long to be worth sieving for: every line goes to RE2.
    EXPECT_EQ(sieved.exact, (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(sieved.anyCase.empty());
}
