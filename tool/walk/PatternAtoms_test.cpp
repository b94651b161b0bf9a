#include "tool/walk/PatternAtoms.h"

#include <gtest/gtest.h>
#include <re2/re2.h>
#include <string>
#include <vector>

#include "tests/support/LineRules.h"

namespace {

std::vector<std::string> Sieved(const std::string& pattern, bool& usable) {
    re2::RE2::Options options;
    options.set_never_nl(true);
    const re2::RE2 compiled(pattern, options);
    std::vector<std::string> strings;
    usable = AddStringsEveryMatchHolds(compiled, strings);
    return strings;
}

} // namespace

// What the sieve looks for in place of a pattern: the fewest atoms a match needs, in lower case,
// each cut to a stretch it can look for in any case.
TEST(PatternAtoms, GivesWhatEveryMatchHolds) {
    const struct {
        std::string pattern;
        bool usable;
        std::vector<std::string> strings;
    } cases[] = {
        {"ERROR [0-9]{3} timeout", true, {"timeout"}}, // one atom of an AND, without spaces
        {"(disk|memory) (full|exhausted)", true, {"memory full", "memory exhau", "full", "exhau"}},
        {"code=5\\d\\d", true, {"code=5"}}, // ten atoms by what they start with
        {"disk", true, {"disk", "dis\xE2\x84\xAA", "di\xC5\xBFk", "di\xC5\xBF\xE2\x84\xAA"}},
        {"\xC3\xA9t\xC3\xA9", true, {"t"}}, // only ASCII can be looked for in any case
        {"^.{500,}$", false, {}},           // no text that every match holds
        {"a\\nb", false, {}},
    };
    for (const auto& c : cases) {
        bool usable = false;
        const std::vector<std::string> strings = Sieved(c.pattern, usable);
        EXPECT_EQ(usable, c.usable) << c.pattern;
        EXPECT_EQ(strings, c.strings) << c.pattern;
    }
}

// The forms beyond ASCII rest on this: of all characters beyond ASCII, only the long s and the
// Kelvin sign match an ASCII letter when case is ignored.
TEST(PatternAtoms, OnlyTheLongSAndTheKelvinSignFoldToAsciiLetters) {
    const re2::RE2 anyLetter("(?i)[a-z]");
    std::vector<char32_t> folding;
    for (char32_t c = 0x80; c < 0x110000; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        std::string text;
        LineRules::AppendUtf8(text, c);
        if (re2::RE2::FullMatch(text, anyLetter))
            folding.push_back(c);
    }
    EXPECT_EQ(folding, (std::vector<char32_t>{0x17F, 0x212A}));
}
