// The date macros, from the local date when the program runs.

#include <ctime>

#include "tests/cli/CliFixture.h"

namespace {

// The current local time is formatted with the given strftime pattern, the same kind of date the
// program's macros expand.
std::string Today(const char* format) {
    const std::time_t now = std::time(nullptr);
    char text[64] = {};
    std::strftime(text, sizeof text, format, std::localtime(&now));
    return text;
}

} // namespace

TEST_F(Cli, DateMacrosExpandFromTheLocalDate) {
    // %y gives the two-digit year that $YEAR2 must match, next to the four-digit %Y.
    const std::string name = Today("app_%Y%m%d_%y.log");
    const std::string log = Log("Fatal: disk full\n", name);
    const ProcessResult result =
        Run({dir.Path() + "/app_$YEAR4$MONTH$DAY_$YEAR2.log", "-e", "Fatal", "-v"});
    // The date is taken again after the run. If midnight passed between the two readings, the test
    // is skipped instead of failing on a file the program never looked for.
    if (Today("app_%Y%m%d_%y.log") != name)
        GTEST_SKIP() << "the date changed while the program ran";
    // Status 1 means the file with today's name was opened and its Fatal line found.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("Using file name \"" + log + "\".\n"), std::string::npos)
        << result.out;
}
