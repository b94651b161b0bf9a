// Arguments that are bytes and no UTF-8: a Windows command line carries characters, so only
// here can such a string reach the programs as it was typed.

#include "tests/cli/CliFixture.h"

// A string that ignores case and is no UTF-8 is matched byte for byte: across the cut of a line
// too long to hold, each of its bytes counts.
TEST_F(Cli, AStringOfNoUtf8IsFoundAcrossTheCutOfALongLine) {
    const std::string wanted = "FAIL" + std::string(41, '\xA0');
    const std::string log = Log("Service started\n" + std::string((256 << 10) - 20, 'x') + wanted +
                                std::string(500000, 'y') + "\n");
    EXPECT_EQ(Run({log, "-e", wanted, "-i"}).status, 1);
    EXPECT_EQ(Run({"-f", log, "-e", wanted, "-i"}, {}, QUILLORY_PLUGIN_BINARY).status, 2);
}
