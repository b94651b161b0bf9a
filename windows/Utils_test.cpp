/*
 * Checks ReplaceAll against a table of text, pattern and replacement, each row with its expected
 * text and count, and checks that an empty pattern is refused.
 */
#include "windows/Utils.h"

#include <gtest/gtest.h>

struct ReplaceCase {
    std::string text, pattern, replacement, expected;
    int count;
};

// "aaa" with "aa" gives "ba" because the search resumes after the first match. "$$DAY" gives "$26"
// because only the later match fits.
TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanning) {
    const ReplaceCase cases[] = {
        {"aXa", "a", "aa", "aaXaa", 2},
        {"$DAY$DAY", "$DAY", "26", "2626", 2},
        {"$$DAY", "$DAY", "26", "$26", 1},
        {"aaa", "aa", "b", "ba", 1},
        {"no match", "$DAY", "26", "no match", 0},
        {"$day", "$DAY", "26", "$day", 0},
        {"", "x", "y", "", 0},
        {"abc", "b", "", "ac", 1},
    };
    for (const ReplaceCase& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(ReplaceAll(text, c.pattern, c.replacement), c.count) << c.text;
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(ReplaceAll, EmptyPatternChangesNothing) {
    std::string text = "abc";
    EXPECT_EQ(ReplaceAll(text, "", "x"), 0);
    EXPECT_EQ(text, "abc");
}
