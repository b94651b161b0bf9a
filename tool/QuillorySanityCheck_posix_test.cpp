// The local time here can be formed up to the last year that a calendar record holds.

#include <gtest/gtest.h>

#include "tests/support/FileText.h"
#include "tests/support/FixedClock.h"
#include "tool/QuillorySanityCheck.h"

TEST(LocalDateRange, DateMacrosExpandUpToTheLastSecondACalendarRecordHolds) {
    ScopedTimeZone utc("UTC");
    // 23:59:59 UTC on the last day of year 2147485547.
    FixedClock::now = 67768036191676799;
    std::string name = "$DAY.$MONTH.$YEAR4 $YEAR2";
    ExpandDateMacros(name, FixedClock::Read);
    EXPECT_EQ(name, "31.12.2147485547 2147483547");
}
