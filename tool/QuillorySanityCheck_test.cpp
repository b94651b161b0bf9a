#include "tool/QuillorySanityCheck.h"

#include <gtest/gtest.h>

TEST(FormatBuildDate, KeepsOneBlankBeforeTheDay) {
    const struct {
        const char* compilerDate;
        const char* expected;
    } cases[] = {
        {"Jan 14 2020", "Jan 14 2020"},
        {"Jan  4 2020", "Jan 4 2020"},
        {"Dec 31 1999", "Dec 31 1999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatBuildDate(c.compilerDate), c.expected) << c.compilerDate;
}
