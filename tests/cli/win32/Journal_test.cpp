// Windows has no systemd journal: the options that ask for one fail the check and say why.

#include "tests/cli/CliFixture.h"

TEST_F(Cli, TheJournalOptionsSayThatThereIsNoJournal) {
    ProcessResult result = Run({"-unit", "orders", "-e", "FATAL"});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "Unable to read the journal of unit \"orders\": the systemd journal "
                          "exists only on Linux.\n\n");
    result = Run({"-u", "orders", "--journal-dir", "C:\\logs", "-e", "FATAL"}, {},
                 QUILLORY_PLUGIN_BINARY);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "QUILLORY UNKNOWN - Unable to read the journal of unit \"orders\": the "
                          "systemd journal exists only on Linux.\n");
}
