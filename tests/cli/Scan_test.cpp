/*
 * Runs the scanning program on logs written by the test and checks its verdict: the line that
 * decided, counted from the bottom, and how many lines were walked. ScanVerdict runs every table
 * case twice. With -v it compares the full verbose text built by VerboseRun; without it, it
 * requires no output and the same status. The single tests cover an empty log named in its
 * message, an empty error string, a directory given as the log, and logs of several gigabytes.
 */
#include <filesystem>

#include "tests/cli/CliFixture.h"
#include "tests/support/SystemText.h"

// The expected outcome for one content: the scan lines of verbose output, and status 1 when an
// error string decides, 0 when an ok string does or nothing matches.
struct ScanCase {
    std::string content;
    std::string scan; // the scan's verbose lines
    int status;
};

// PrintToString escapes the bytes, so cases that differ only in zeros or line ends stay
// distinguishable in failure messages.
void PrintTo(const ScanCase& c, std::ostream* out) { *out << testing::PrintToString(c.content); }

class ScanVerdict : public Cli, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanVerdict, PrintsTheDecidingLineAndTheCount) {
    const ScanCase& c = GetParam();
    const std::string log = Log(c.content);
    const ProcessResult verbose = Run({log, "-e", "Fatal", "-ok", "Started", "-v"});
    EXPECT_EQ(verbose.out, VerboseRun(log, c.scan, c.status));
    EXPECT_EQ(verbose.status, c.status);
    // The same scan without -v must print nothing and end with the same status.
    const ProcessResult quiet = Run({log, "-e", "Fatal", "-ok", "Started"});
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.status, c.status);
}

// The walk goes up from the bottom and stops at the first line holding Fatal or Started. Matching
// is case-sensitive, so fatal and FATAL pass. Zeros are dropped from the shown line but still
// split it for matching: "request ha", zeros, then "Fatal out of memory" matches Fatal. "Fa", a
// zero, "tal" does not, so the Fatal line above it decides, 2 from the bottom. A CR stays in the
// shown line, and a leading UTF-8 mark is kept as its bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanVerdict,
    ::testing::Values(
        ScanCase{"Started\nFatal error\n",
                 "Matched an error string 1 line(s) from the bottom of the file: [Fatal error]\n"
                 "Processed 1 lines from the bottom of the file.\n",
                 1},
        ScanCase{"Fatal error\nStarted\nnoise\n",
                 "Matched an ok string 2 line(s) from the bottom of the file: [Started]\n"
                 "Processed 2 lines from the bottom of the file.\n",
                 0},
        ScanCase{"Started but Fatal\n",
                 "Matched an error string 1 line(s) from the bottom of the file: [Started but Fatal]\n"
                 "Processed 1 lines from the bottom of the file.\n",
                 1},
        ScanCase{"Fatal top\r\nb\r\n\r\nc\r\n",
                 "Matched an error string 4 line(s) from the bottom of the file: [Fatal top\r]\n"
                 "Processed 4 lines from the bottom of the file.\n",
                 1},
        ScanCase{"a\nfatal\nFATAL\n", "Processed 3 lines from the bottom of the file.\n", 0},
        ScanCase{"\n\nx", "Processed 2 lines from the bottom of the file.\n", 0},
        // Zeros before a line's text: a copytruncate hole, or the zeros a crash left.
        ScanCase{std::string("\0Fatal\n", 7),
                 "Matched an error string 1 line(s) from the bottom of the file: [Fatal]\n"
                 "Processed 1 lines from the bottom of the file.\n",
                 1},
        ScanCase{std::string(33900, '\0') + "2026-12-13 09:00:00 Fatal Out of memory\n",
                 "Matched an error string 1 line(s) from the bottom of the file: "
                 "[2026-12-13 09:00:00 Fatal Out of memory]\n"
                 "Processed 1 lines from the bottom of the file.\n",
                 1},
        ScanCase{"Started\nserving\n" + std::string(4096, '\0') + "Fatal after the crash\n",
                 "Matched an error string 1 line(s) from the bottom of the file: "
                 "[Fatal after the crash]\n"
                 "Processed 1 lines from the bottom of the file.\n",
                 1},
        ScanCase{std::string(8192, '\0'), "Processed 1 lines from the bottom of the file.\n", 0},
        // Zeros inside a line hide no string: a crash zero-filled the unfinished tail of
        // a line, and the restarted program's line was glued on after it.
        ScanCase{std::string("Fatal\nx\0Started\n", 16),
                 "Matched an ok string 1 line(s) from the bottom of the file: [xStarted]\n"
                 "Processed 1 lines from the bottom of the file.\n",
                 0},
        ScanCase{std::string("Started\nrequest ha\0\0\0\0Fatal out of memory\n", 42),
                 "Matched an error string 1 line(s) from the bottom of the file: "
                 "[request haFatal out of memory]\n"
                 "Processed 1 lines from the bottom of the file.\n",
                 1},
        ScanCase{std::string("Fatal\nFa\0tal\n", 13),
                 "Matched an error string 2 line(s) from the bottom of the file: [Fatal]\n"
                 "Processed 2 lines from the bottom of the file.\n",
                 1},
        ScanCase{"\xEF\xBB\xBF" "Fatal\n",
                 "Matched an error string 1 line(s) from the bottom of the file: [\xEF\xBB\xBF" "Fatal]\n"
                 "Processed 1 lines from the bottom of the file.\n",
                 1}));

// The empty-file message names the log, whose path the table cannot know.
TEST_F(Cli, EmptyLogSaysSoAndCountsNothing) {
    const std::string log = Log("");
    const ProcessResult result = Run({log, "-e", "Fatal", "-ok", "Started", "-v"});
    // The empty-file message and a blank line take the place of the scan lines, with status 0.
    EXPECT_EQ(result.out, VerboseRun(log, "File \"" + log + "\" is empty.\n\n", 0));
}

// An empty error string is accepted here, unlike the plugin's refusal of an empty -o, and matches
// the first line the walk reaches, the bottom one.
TEST_F(Cli, EmptyErrorStringMatchesTheBottomLine) {
    const std::string log = Log("a\nb\n");
    const ProcessResult result = Run({log, "-e", "", "-v"});
    EXPECT_NE(result.out.find("Matched an error string 1 line(s) from the bottom of the file: [b]\n"),
              std::string::npos);
    EXPECT_EQ(result.status, 1);
}

TEST_F(Cli, DirectoryCannotBeOpened) {
    const ProcessResult result = Run({dir.Path(), "-e", "x", "-v"});
    // Status 255 is the program's -1, which the verbose text reports, seen as an 8-bit exit
    // status.
    EXPECT_EQ(result.status, 255);
    EXPECT_NE(result.out.find("Unable to open the file: " + SystemText(5) +
                              ".\n\nDone. Return value is -1.\n"),
              std::string::npos)
        << result.out;
}

TEST_F(Cli, LogsOfSeveralGigabytesAreScannedLikeSmallOnes) {
    // 3 GiB passes 2^31 and 5 GiB passes 2^32, so the file offsets exceed what 32 bits hold,
    // signed or unsigned.
    for (const long long size : {3LL << 30, 5LL << 30}) {
        const std::string log = Log("top Started\n");
        // resize_file pads the one-line log with zeros up to the size, leaving the Started line
        // gigabytes above the end.
        std::filesystem::resize_file(log, static_cast<std::uintmax_t>(size));
        FILE* file = std::fopen(log.c_str(), "ab");
        // The text starts with a newline, so the zeros end as a line of their own and the Fatal
        // line is the bottom one, 1 line up.
        std::fputs("\nrecent Fatal error\n", file);
        std::fclose(file);
        const ProcessResult result = Run({log, "-e", "Fatal", "-ok", "Started", "-v"});
        EXPECT_EQ(result.status, 1) << size;
        EXPECT_EQ(result.out,
                  VerboseRun(log,
                          "Matched an error string 1 line(s) from the bottom of the file: [recent Fatal error]\n"
                          "Processed 1 lines from the bottom of the file.\n",
                          1));
    }
}
