/*
 * Runs the program twice with TMP, TEMP and TMPDIR all set to a fresh directory, then requires
 * that directory to stay empty and the fixture's directory to hold only the one log written here.
 */
#include <filesystem>

#include "tests/cli/CliFixture.h"

TEST_F(Cli, ReportsMadeOnTheWayLeaveNoFileBehind) {
    const TempDir temp;
    const std::string log = Log("a line\n");
    const std::vector<std::string> environment = {"TMP=" + temp.Path(), "TEMP=" + temp.Path(),
                                                  "TMPDIR=" + temp.Path()};
    // An unknown token and a missing file both make assertion reports.
    EXPECT_EQ(Run({log, "-x", "-e", "err"}, environment).status, 0);
    // A path that does not exist makes the program exit with 255.
    EXPECT_EQ(Run({dir.Path() + "/missing.log", "-e", "err"}, environment).status, 255);
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
    // The count of 1 is the log from Log; the missing log must not have been created by the run.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}
