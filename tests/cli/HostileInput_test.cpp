// Odd names and odd bytes: every run still ends in a verdict or in the
// program's own message, never a signal or a hang.

#include <cstdio>
#include <random>
#include <unistd.h>

#include "tests/cli/CliFixture.h"
#include "tests/support/LineRules.h"

namespace {

// The verbose lines of the scan, as the reference model of the line rules has it.
std::string ExpectedScan(const LineRules::Decision& decision) {
    std::string scan;
    if (decision.result != 0)
        scan = std::string("Matched an ") + (decision.result == 1 ? "error" : "ok") + " string " +
               std::to_string(decision.lines) + " line(s) from the bottom of the file: [" +
               decision.line.c_str() + "]\n";
    return scan + "Processed " + std::to_string(decision.lines) +
           " lines from the bottom of the file.\n";
}

} // namespace

TEST_F(Cli, RandomBinaryLogsGetTheVerdictOfTheirLines) {
    std::mt19937 random(2026);
    const char alphabet[] = {'a', 'b', '\n', '\0', '\r', '\xFF', '\xFE'};
    for (int round = 0; round < 24; ++round) {
        const std::size_t size = round == 0 ? 5u << 20 : random() % 4096;
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = random() % 4 == 0 ? static_cast<char>(random()) : alphabet[random() % sizeof alphabet];
        if (round % 3 == 0 && size > 0)
            bytes[0] = 'a'; // a zero first byte would end most walks at once
        const std::string log = Log(bytes, "random" + std::to_string(round) + ".log");
        const LineRules::Decision decision =
            LineRules::DecideFromBottom(LineRules::LinesFromBottom(bytes), {"aab"}, {"bba"});
        const int status = decision.result == 1 ? 1 : 0;
        const std::string scan =
            size == 0 ? "File \"" + log + "\" is empty.\n\n" : ExpectedScan(decision);
        const ProcessResult result = Run({log, "-e", "aab", "-ok", "bba", "-v"});
        EXPECT_EQ(result.out, VerboseRun(log, scan, status, "aab", "bba")) << round;
        EXPECT_EQ(result.status, status) << round;
    }
}

TEST_F(Cli, ALineOfTwoHundredMebibytesWithoutALineEnd) {
    const std::string log = Log("Fatal at the top " + std::string(200u << 20, 'x'));
    const ProcessResult error = Run({log, "-e", "Fatal"});
    EXPECT_EQ(error.out, "");
    EXPECT_EQ(error.status, 1);
    const ProcessResult none = Run({log, "-e", "aab", "-ok", "bba", "-v"});
    EXPECT_EQ(none.out, VerboseRun(log, "Processed 1 lines from the bottom of the file.\n", 0,
                                   "aab", "bba"));
    EXPECT_EQ(none.status, 0);
}

struct OddName {
    const char* what;
    std::string (*make)(const std::string& dir);
    std::string (*message)(const std::string& name);
    int status;
};

void PrintTo(const OddName& c, std::ostream* out) { *out << c.what; }

class OddNames : public Cli, public ::testing::WithParamInterface<OddName> {};

TEST_P(OddNames, EndInTheProgramsOwnMessage) {
    const OddName& c = GetParam();
    const std::string name = c.make(dir.Path());
    const ProcessResult result = Run({name, "-e", "Fatal"});
    EXPECT_EQ(result.out, c.message(name));
    EXPECT_EQ(result.status, c.status);
}

namespace {
std::string Unreachable(const std::string& name) {
    return "Unable to access file \"" + name + "\".\n\n";
}
std::string NoSize(const std::string&) { return "Unable to determine the size of the file.\n\n"; }
std::string Nothing(const std::string&) { return ""; }
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, OddNames,
    ::testing::Values(
        OddName{"a name through a regular file",
                [](const std::string& dir) {
                    std::FILE* file = std::fopen((dir + "/file.log").c_str(), "w");
                    std::fputs("Fatal\n", file);
                    std::fclose(file);
                    return dir + "/file.log/x";
                },
                Unreachable, 255},
        OddName{"a loop of symbolic links",
                [](const std::string& dir) {
                    const std::string a = dir + "/a.log", b = dir + "/b.log";
                    EXPECT_EQ(::symlink(b.c_str(), a.c_str()), 0);
                    EXPECT_EQ(::symlink(a.c_str(), b.c_str()), 0);
                    return a;
                },
                NoSize, 255},
        OddName{"a name longer than the file system allows",
                [](const std::string& dir) { return dir + "/" + std::string(300, 'n') + ".log"; },
                NoSize, 255},
        OddName{"a path longer than the system allows",
                [](const std::string& dir) {
                    std::string name = dir;
                    while (name.size() < 5000)
                        name += "/sub";
                    return name;
                },
                NoSize, 255},
        OddName{"/dev/null", [](const std::string&) { return std::string("/dev/null"); }, Nothing,
                0}));
