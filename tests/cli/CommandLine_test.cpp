/*
 * Runs the built quillory with command lines it cannot use, with verbose echoes and with odd
 * arguments, and compares its standard output and exit status with what is expected. A failure
 * prints its message, a blank line and the usage screen. The screen is read from a golden file
 * whose build date is taken from the output itself. The Done line follows only when -v took effect
 * before parsing stopped.
 */
#include <regex>

#include "tests/cli/CliFixture.h"
#include "tests/support/FileText.h"

namespace {

// The usage screen, written out by hand. Its build date varies, so the date the
// output shows, once it has the right form, stands in for "BUILD DATE".
std::string UsageScreen(const std::string& output) {
    // The date is taken only when it has the form of a three-letter month, a day without a leading
    // zero and four digits. Otherwise BUILD DATE stays in the screen and the comparison fails.
    std::string screen = ReadFile(QUILLORY_GOLDEN_DIR "/usage.txt");
    std::smatch date;
    if (std::regex_search(output, date,
                          std::regex("\nVersion:          3\\.0\\.0\\.17 "
                                     "\\(([A-Z][a-z]{2} [1-9][0-9]? [0-9]{4})\\)\n")))
        screen.replace(screen.find("BUILD DATE"), std::string("BUILD DATE").size(), date[1]);
    return screen;
}

// The verbose Done line of a failed run shows -1, while the tests expect exit status 255, its low
// eight bits.
const std::string kDoneFailed = "Done. Return value is -1.\n";

} // namespace

struct UsageFailureCase {
    std::vector<std::string> arguments;
    std::string message;
    bool doneLine;
};

void PrintTo(const UsageFailureCase& c, std::ostream* out) { *out << c.message; }

class CommandLineFailure : public Cli, public ::testing::WithParamInterface<UsageFailureCase> {};

TEST_P(CommandLineFailure, PrintsMessageUsageAndDoneLineWhenVerboseSoFar) {
    const UsageFailureCase& c = GetParam();
    const ProcessResult result = Run(c.arguments);
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out,
              c.message + ".\n\n" + UsageScreen(result.out) + (c.doneLine ? kDoneFailed : ""));
}

// Fewer than three arguments fail before -v is read, as {"-v", "log.txt"} shows. A value that is
// missing after an option is found while the arguments are read left to right, so -v counts only
// before it: "-v", "-e" gets the Done line, and "-ok" without -v does not. The missing file name
// and missing error string are found after all arguments, so -v counts anywhere, even last.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineFailure,
    ::testing::Values(
        UsageFailureCase{{}, "Too few arguments", false},
        UsageFailureCase{{"log.txt", "-e"}, "Too few arguments", false},
        UsageFailureCase{{"-v", "log.txt"}, "Too few arguments", false},
        UsageFailureCase{{"log.txt", "-v", "-e"}, "Missing error string", true},
        UsageFailureCase{{"log.txt", "-e", "x", "-ok"}, "Missing ok string", false},
        UsageFailureCase{{"log.txt", "-e", "x", "-v", "-OK"}, "Missing ok string", true},
        UsageFailureCase{{"-e", "err", "-ok", "fine"}, "No file name given", false},
        UsageFailureCase{{"", "-e", "err", "-v"}, "No file name given", true},
        UsageFailureCase{{"log.txt", "-ok", "fine", "-v"}, "No error string provided", true},
        UsageFailureCase{{"log.txt", "-x", "-ok", "fine"}, "No error string provided", false}));

TEST_F(Cli, VerboseEchoListsStringsInOrderWithDuplicates) {
    const std::string log = Log("nothing here\n");
    const ProcessResult result = Run({log, "-V", "-E", "err", "-e", "err", "-e", "", "-Ok", "fine"});
    EXPECT_EQ(result.status, 1) << "an empty error string matches every line";
    EXPECT_EQ(result.out, "Searching for 3 error string(s):\n\t[err]\n\t[err]\n\t[]\n"
                          "Searching for 1 OK string(s):\n\t[fine]\n"
                          "Warning: an empty error string matches every line.\n"
                          "Using file name \"" + log + "\".\n"
                          "Matched an error string 1 line(s) from the bottom of the file: [nothing here]\n"
                          "Processed 1 lines from the bottom of the file.\n"
                          "Done. Return value is 1.\n");
}

TEST_F(Cli, UnrecognizedTokensAreReportedOnlyAfterVerbose) {
    const std::string a = Log("x\n", "a.log");
    // The extra name and -x are reported before the echo of the strings. In the second run -v
    // comes last, so nothing read before it is reported, and the run still succeeds with 0.
    ProcessResult result = Run({"-v", a, "b.log", "-x", "-e", "err"});
    EXPECT_EQ(result.out, "Unrecognized parameter ignored: [b.log].\n"
                          "Unrecognized parameter ignored: [-x].\n"
                          "Searching for 1 error string(s):\n\t[err]\nNo OK strings.\n"
                          "Using file name \"" + a + "\".\n"
                          "Processed 1 lines from the bottom of the file.\n"
                          "Done. Return value is 0.\n");
    result = Run({a, "b.log", "-x", "-e", "err", "-v"});
    EXPECT_EQ(result.out.find("Unrecognized"), std::string::npos);
    EXPECT_EQ(result.status, 0);
}

TEST_F(Cli, ValueAfterOptionIsTakenVerbatim) {
    // "-v" is the error string here, so the run is not verbose, and "x" is a second file name.
    const std::string log = Log("a -v b\n");
    // No match on "x" is needed: the log's only line contains "-v", so the status is 1.
    const ProcessResult result = Run({log, "-e", "-v", "x"});
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 1);
}

TEST_F(Cli, EmptyFirstArgumentLeavesRoomForTheFileName) {
    const std::string log = Log("all fine\n");
    // An empty argument does not take the file name's place, so the later log becomes the file
    // name.
    const ProcessResult result = Run({"", log, "-e", "err"});
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 0);
}

TEST_F(Cli, UnreachableFileGivesOneLineWithoutUsage) {
    const std::string missing = dir.Path() + "/missing.log";
    // A file that cannot be reached is no usage error: one line, a blank line, no usage screen,
    // and still 255.
    ProcessResult result = Run({missing, "-e", "x"});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "Unable to access file \"" + missing + "\".\n\n");
    result = Run({missing, "-e", "x", "-v"});
    EXPECT_EQ(result.out, "Searching for 1 error string(s):\n\t[x]\nNo OK strings.\n"
                          "Using file name \"" + missing + "\".\n"
                          "Unable to access file \"" + missing + "\".\n\n" + kDoneFailed);
}
