// The date macros, under a clock set by faketime.

#include "tests/cli/CliFixture.h"

TEST_F(Cli, DateMacrosExpandFromTheLocalDate) {
    const std::string log = Log("Fatal: disk full\n", "app_20110526.log");
    // The preloaded faketime fixes the clock, so $YEAR4$MONTH$DAY must expand to the name Log was
    // given. The sanitizer option lets the preload come before the sanitizer runtime.
    const ProcessResult result =
        Run({dir.Path() + "/app_$YEAR4$MONTH$DAY.log", "-e", "Fatal", "-v"},
            {"LD_PRELOAD=" QUILLORY_FAKETIME,
             "FAKETIME=@2011-05-26 12:00:00", "TZ=UTC", "ASAN_OPTIONS=verify_asan_link_order=0"});
    // Status 1 means the Fatal line in that file was found.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("Using file name \"" + log + "\".\n"), std::string::npos)
        << result.out;
}
