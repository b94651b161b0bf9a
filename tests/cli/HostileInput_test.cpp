// Odd bytes: every run still ends in a verdict or in the
// program's own message, never a signal or a hang.

#include <cstdio>
#include <random>

#include "tests/cli/CliFixture.h"

TEST_F(Cli, RandomBinaryLogsGetTheVerdictOfTheirLines) {
    // A fixed seed draws the same bytes on every run, so a failing round can be rerun.
    std::mt19937 random(2026);
    const char alphabet[] = {'a', 'b', '\n', '\0', '\r', '\xFF', '\xFE'};
    for (int round = 0; round < 24; ++round) {
        // Round 0 writes 5u << 20 = 5,242,880 bytes; the other rounds take 0 to 4095 bytes, so an
        // empty log can occur.
        const std::size_t size = round == 0 ? 5u << 20 : random() % 4096;
        std::string bytes(size, '\0');
        // About one byte in four is any char value; the rest come from the alphabet of letters,
        // line ends, NUL and high bytes.
        for (char& c : bytes)
            c = random() % 4 == 0 ? static_cast<char>(random()) : alphabet[random() % sizeof alphabet];
        const std::string log = Log(bytes, "random" + std::to_string(round) + ".log");
        // The expected verdict comes from LineRules on the same bytes, with "aab" as the error
        // string and "bba" as the ok string.
        const LineRules::Decision decision =
            LineRules::DecideFromBottom(LineRules::LinesFromBottom(bytes), {"aab"}, {"bba"});
        // Only a result of 1 gives exit status 1; every other result gives 0.
        const int status = decision.result == 1 ? 1 : 0;
        // An empty file gets its own message in place of the scan lines.
        const std::string scan =
            size == 0 ? "File \"" + log + "\" is empty.\n\n" : VerboseScan(decision);
        const ProcessResult result = Run({log, "-e", "aab", "-ok", "bba", "-v"});
        EXPECT_EQ(result.out, VerboseRun(log, scan, status, "aab", "bba")) << round;
        EXPECT_EQ(result.status, status) << round;
    }
}

// The line is 17 bytes of text plus 200u << 20 = 209,715,200 'x' bytes, with no line end after it.
TEST_F(Cli, ALineOfTwoHundredMebibytesWithoutALineEnd) {
    const std::string log = Log("Fatal at the top " + std::string(200u << 20, 'x'));
    const ProcessResult error = Run({log, "-e", "Fatal"});
    EXPECT_EQ(error.out, "");
    EXPECT_EQ(error.status, 1);
    // Neither term occurs, so the whole file counts as one line and the exit status is 0.
    const ProcessResult none = Run({log, "-e", "aab", "-ok", "bba", "-v"});
    EXPECT_EQ(none.out, VerboseRun(log, "Processed 1 lines from the bottom of the file.\n", 0,
                                   "aab", "bba"));
    EXPECT_EQ(none.status, 0);
}
