// check_quillory as a monitoring engine runs it: its state, its one line of output with the
// performance data, and its failures, all in the program's own words.

#include <ctime>
#include <regex>

#include "tests/cli/CliFixture.h"
#include "tests/support/SystemText.h"

namespace {

// The output with the measured time replaced by T, which no test can know.
std::string WithoutTime(const std::string& out) {
    // The pattern keeps the label, "time=" or the quoted form's "time'=", and replaces only the
    // seconds after it. So "time=0.012s;;;0" becomes "time=Ts;;;0", "'a.log time'=1.5s" becomes
    // "'a.log time'=Ts", and all other text passes unchanged.
    return std::regex_replace(out, std::regex("(time'?=)[0-9.]+s"), "$1Ts");
}

// Gives today's local date as eight digits (year, month, day), the form the plugin is expected to
// put in place of $YEAR4$MONTH$DAY in a log name.
std::string TodayYmd() {
    const std::time_t now = std::time(nullptr);
    char text[16];
    // The 16-byte buffer holds the eight digits and the terminating zero with room to spare.
    std::strftime(text, sizeof text, "%Y%m%d", std::localtime(&now));
    return text;
}

} // namespace

// One plugin run: the bytes written to a fresh log, the options that follow -f LOG, and the exact
// exit status and output expected.
struct PluginCase {
    const char* what;
    std::string log; // the log's bytes
    std::vector<std::string> options; // after -f LOG
    // Exit status in the cases' terms: 0 for OK, 1 for WARNING, 2 for CRITICAL and 3 for UNKNOWN,
    // matching the word each expected output starts with.
    int status;
    std::string out; // with LOG for the log's path
};

// Lets GoogleTest name a failing case by its what text instead of dumping the log bytes, which
// reach 200 KB in one case.
void PrintTo(const PluginCase& c, std::ostream* out) {
    *out << c.what;
}

// The Cli fixture in parameterised form, so each PluginCase gets the fixture's directory, Log and
// Run.
class PluginRun : public Cli, public ::testing::WithParamInterface<PluginCase> {};

TEST_P(PluginRun, GivesTheStateAndOneLineOfOutput) {
    const PluginCase& c = GetParam();
    // Writes the case's bytes to a log and keeps the returned path, which goes to -f and stands in
    // for LOG in the expected output.
    const std::string log = Log(c.log);
    std::vector<std::string> arguments{"-f", log};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    // No extra environment is passed, and the plugin binary runs in place of the fixture's default
    // program.
    const ProcessResult result = Run(arguments, {}, QUILLORY_PLUGIN_BINARY);
    std::string expected = c.out;
    // Each find starts again from the front, so every LOG in the expected text becomes the log's
    // path, the one inside a sentence as well as any other.
    for (std::size_t at = expected.find("LOG"); at != std::string::npos; at = expected.find("LOG"))
        expected.replace(at, 3, log);
    // The measured time is masked before the whole output is compared, so the performance data is
    // checked for everything but its seconds.
    EXPECT_EQ(WithoutTime(result.out), expected);
    EXPECT_EQ(result.status, c.status);
}

// The cases show the performance data's form. lines=N;;;0 is the number of lines walked from the
// bottom. errors=value;warn;crit;0 appears only when -w or -c is given, with an empty field for an
// absent threshold. In the counting case the newest ok line is 4 from the bottom, FATAL a and
// FATAL b lie below it, and 2 reaches -c 2, so the state is CRITICAL; FATAL old above the ok line
// is not counted. The 200 KB line is shown as its first 200 bytes ("FATAL " and 194 x's) and
// "...".
INSTANTIATE_TEST_SUITE_P(
    Cases, PluginRun,
    ::testing::Values(
        PluginCase{"an error string first",
                   "Service started\n2026-12-13 09:00:00 FATAL Out of memory\n",
                   {"-e", "FATAL", "-o", "Service started"},
                   2,
                   "QUILLORY CRITICAL - error string \"FATAL\" found 1 line(s) from the bottom of "
                   "LOG: [2026-12-13 09:00:00 FATAL Out of memory] | lines=1;;;0 time=Ts;;;0\n"},
        PluginCase{"an ok string first, long options",
                   "FATAL\nService started\nserving\n",
                   {"--error", "FATAL", "--ok=Service started"},
                   0,
                   "QUILLORY OK - ok string \"Service started\" found 2 line(s) from the bottom "
                   "of LOG: [Service started] | lines=2;;;0 time=Ts;;;0\n"},
        PluginCase{"no match",
                   "a\nb\nc\n",
                   {"-e", "FATAL"},
                   0,
                   "QUILLORY OK - no error or ok string in 3 line(s) of LOG | lines=3;;;0 "
                   "time=Ts;;;0\n"},
        PluginCase{"an empty log", "", {"-e", "FATAL"}, 0,
                   "QUILLORY OK - LOG is empty | lines=0;;;0 time=Ts;;;0\n"},
        PluginCase{"a | and control bytes in the deciding line cannot forge performance data; "
                   "the CR of a CR LF line end is no part of it",
                   "FATAL x | lines=0;;;0\x01\r\n",
                   {"-e", "FATAL"},
                   2,
                   "QUILLORY CRITICAL - error string \"FATAL\" found 1 line(s) from the bottom of "
                   "LOG: [FATAL x \\x7c lines=0;;;0\\x01] | lines=1;;;0 time=Ts;;;0\n"},
        PluginCase{"a lone continuation byte is shown, a character whole",
                   "FATAL \x80\xC3\xA9\xA9\n",
                   {"-e", "FATAL"},
                   2,
                   "QUILLORY CRITICAL - error string \"FATAL\" found 1 line(s) from the bottom of "
                   "LOG: [FATAL \\x80\xC3\xA9\\xa9] | lines=1;;;0 time=Ts;;;0\n"},
        PluginCase{"a warning string first; an error string in the same line wins",
                   "Service started\nFATAL and disk full\ndisk full\n",
                   {"-e", "FATAL", "-W", "disk full", "-o", "Service started"},
                   1,
                   "QUILLORY WARNING - warning string \"disk full\" found 1 line(s) from the "
                   "bottom of LOG: [disk full] | lines=1;;;0 time=Ts;;;0\n"},
        PluginCase{"counts up to the newest ok line, at or above -c",
                   "FATAL old\nService started\nFATAL a\nserving\nFATAL b\n",
                   {"-e", "FATAL", "-o", "Service started", "-w", "1", "-c", "2"},
                   2,
                   "QUILLORY CRITICAL - 2 error line(s) below the newest ok string, 4 line(s) "
                   "from the bottom of LOG; the newest, with \"FATAL\", 1 line(s) from the bottom: "
                   "[FATAL b] | lines=4;;;0 time=Ts;;;0 errors=2;1;2;0\n"},
        PluginCase{"counts at or above -w only",
                   "FATAL a\nserving\n",
                   {"-e", "FATAL", "-w", "1", "-c", "2"},
                   1,
                   "QUILLORY WARNING - 1 error line(s) in 2 line(s) of LOG; the newest, with "
                   "\"FATAL\", 2 line(s) from the bottom: [FATAL a] | lines=2;;;0 time=Ts;;;0 "
                   "errors=1;1;2;0\n"},
        PluginCase{"no count below the thresholds",
                   "FATAL old\nService started\n",
                   {"-e", "FATAL", "-o", "Service started", "-c", "1"},
                   0,
                   "QUILLORY OK - 0 error line(s) below the newest ok string, 1 line(s) from the "
                   "bottom of LOG | lines=1;;;0 time=Ts;;;0 errors=0;;1;0\n"},
        PluginCase{"an empty string is refused", "x\n", {"-e", "FATAL", "-o", ""}, 3,
                   "QUILLORY UNKNOWN - The ok string given with -o is empty, and would match "
                   "every line; see check_quillory --help.\n"},
        PluginCase{"a deciding line of 200 KB is cut",
                   "FATAL " + std::string(200000, 'x') + "\n",
                   {"-e", "FATAL"},
                   2,
                   "QUILLORY CRITICAL - error string \"FATAL\" found 1 line(s) from the bottom of "
                   "LOG: [FATAL " + std::string(194, 'x') + "...] | lines=1;;;0 time=Ts;;;0\n"},
        PluginCase{"UTF-16LE",
                   Utf16Log(u"Service started\nFATAL \u00e9chec\n"),
                   {"-e", "FATAL", "-o", "Service started"},
                   2,
                   "QUILLORY CRITICAL - error string \"FATAL\" found 1 line(s) from the bottom of "
                   "LOG: [FATAL \xC3\xA9" "chec] | lines=1;;;0 time=Ts;;;0\n"},
        PluginCase{"UTF-16LE: the top line is shown without its mark",
                   Utf16Log(u"FATAL \u00e9chec\r\nrunning\r\n"),
                   {"-e", "FATAL", "-o", "Service started"},
                   2,
                   "QUILLORY CRITICAL - error string \"FATAL\" found 2 line(s) from the bottom of "
                   "LOG: [FATAL \xC3\xA9" "chec] | lines=2;;;0 time=Ts;;;0\n"},
        PluginCase{"the strings follow with -v",
                   "Service started\n",
                   {"-e", "FATAL", "-e", "a|b", "-o", "Service started", "-v"},
                   0,
                   "QUILLORY OK - ok string \"Service started\" found 1 line(s) from the bottom "
                   "of LOG: [Service started] | lines=1;;;0 time=Ts;;;0\n"
                   "error strings: \"FATAL\" \"a\\x7cb\"\nok strings: \"Service started\"\n"},
        PluginCase{"an unknown option", "x\n", {"-e", "x", "--ok-string", "y"}, 3,
                   "QUILLORY UNKNOWN - Unknown option \"--ok-string\"; see check_quillory "
                   "--help.\n"},
        PluginCase{"no error string", "x\n", {"-o", "y"}, 3,
                   "QUILLORY UNKNOWN - No error string given (-e STRING); see check_quillory "
                   "--help.\n"},
        PluginCase{"a time-out that is no number", "x\n", {"-e", "x", "-t", "soon"}, 3,
                   "QUILLORY UNKNOWN - The time-out must be a whole number of seconds from 1 to "
                   "86400, not \"soon\"; see check_quillory --help.\n"},
        PluginCase{"UTF-16LE without its mark after zeros, as copytruncate leaves it",
                   std::string(64, '\0') + std::string("F\0A\0T\0A\0L\0\n\0", 12),
                   {"-e", "FATAL"},
                   2,
                   "QUILLORY CRITICAL - error string \"FATAL\" found 1 line(s) from the bottom of "
                   "LOG: [FATAL] | lines=1;;;0 time=Ts;;;0\n"},
        PluginCase{"UTF-16LE without any sign, by its encoding",
                   std::string("F\0A\0T\0A\0L\0\n\0", 12),
                   {"-e", "FATAL", "--encoding=utf-16le"},
                   2,
                   "QUILLORY CRITICAL - error string \"FATAL\" found 1 line(s) from the bottom of "
                   "LOG: [FATAL] | lines=1;;;0 time=Ts;;;0\n"},
        PluginCase{"an encoding that is none", "x\n", {"-e", "x", "--encoding", "utf8"}, 3,
                   "QUILLORY UNKNOWN - The encoding must be auto, 8bit or utf-16le, not \"utf8\"; "
                   "see check_quillory --help.\n"}));

// Failures come out as UNKNOWN with status 3. A missing file is named in quotes, while a directory
// given as the log gets its path first and then the reason.
TEST_F(Cli, PluginFailuresGiveQuillorysReason) {
    const std::string missing = dir.Name("missing.log");
    const ProcessResult gone = Run({"-f", missing, "-e", "x"}, {}, QUILLORY_PLUGIN_BINARY);
    EXPECT_EQ(gone.out, "QUILLORY UNKNOWN - Unable to access file \"" + missing + "\".\n");
    EXPECT_EQ(gone.status, 3);
    // Across hundreds of services, a failure must say which log it is about.
    const ProcessResult folder = Run({"-f", dir.Path(), "-e", "x"}, {}, QUILLORY_PLUGIN_BINARY);
    // The reason's wording comes from SystemText(5) rather than a literal, so the expectation
    // follows whatever text that helper gives on the platform.
    EXPECT_EQ(folder.out, "QUILLORY UNKNOWN - " + dir.Path() + ": Unable to open the file: " +
                              SystemText(5) + ".\n");
    EXPECT_EQ(folder.status, 3);
}

// With several -f options each log gets its own verdict. The first line sums up the state and
// names each log that is not OK, with its state, in the order given. Performance data is labelled
// per log as quoted 'path lines' and 'path time'. One line per log follows, in the same order.
TEST_F(Cli, PluginChecksSeveralLogsEachOnItsOwn) {
    const std::string failed = Log("Service started\nFATAL x\n", "failed.log");
    const std::string well = Log("FATAL x\nService started\n", "well.log");
    const std::string missing = dir.Name("missing.log");
    const ProcessResult result = Run({"-f", failed, "-f", well, "-f", missing, "-e", "FATAL", "-o",
                                      "Service started"},
                                     {}, QUILLORY_PLUGIN_BINARY);
    EXPECT_EQ(WithoutTime(result.out),
              "QUILLORY CRITICAL - 2 of 3 logs not OK: " + failed + " (CRITICAL), " + missing +
                  " (UNKNOWN) | '" + failed + " lines'=1;;;0 '" + failed + " time'=Ts;;;0 '" +
                  well + " lines'=1;;;0 '" + well + " time'=Ts;;;0\n"
                  "CRITICAL: error string \"FATAL\" found 1 line(s) from the bottom of " +
                  failed + ": [FATAL x]\n"
                  "OK: ok string \"Service started\" found 1 line(s) from the bottom of " + well +
                  ": [Service started]\n"
                  "UNKNOWN: Unable to access file \"" + missing + "\".\n");
    // The missing log adds a verdict line but no performance data. Status 2, not 3: in this run a
    // CRITICAL log outranks an UNKNOWN one for both the summary and the status.
    EXPECT_EQ(result.status, 2);
    // The same path given twice is checked and counted twice, so the summary speaks of 2 logs.
    const ProcessResult allWell =
        Run({"-f", well, "-f", well, "-e", "FATAL", "-o", "Service started"}, {},
            QUILLORY_PLUGIN_BINARY);
    // Only the summary before the performance data is compared; the per-log lines are covered by
    // the run above.
    EXPECT_EQ(allWell.out.substr(0, allWell.out.find(" |")), "QUILLORY OK - all 2 logs OK");
    EXPECT_EQ(allWell.status, 0);
}

TEST_F(Cli, PluginTellsOfATextfileItCouldNotWriteAndKeepsItsState) {
    const std::string log = Log("FATAL x\n");
    // The file sits inside a directory that is never created, so writing the metrics fails with
    // the no-such-file reason.
    const std::string textfile = dir.Name("none") + "/quillory.prom";
    // The notice starts with a space and is appended to the verdict sentence, ahead of the " |"
    // that opens the performance data.
    const std::string told =
        " The metrics could not be written to " + textfile + ": No such file or directory.";
    const ProcessResult failed =
        Run({"-f", log, "-e", "FATAL", "--textfile", textfile}, {}, QUILLORY_PLUGIN_BINARY);
    // The state stays CRITICAL with status 2: the failed metrics write is reported but does not
    // change the verdict.
    EXPECT_EQ(WithoutTime(failed.out), "QUILLORY CRITICAL - error string \"FATAL\" found 1 "
                                       "line(s) from the bottom of " +
                                           log + ": [FATAL x]." + told +
                                           " | lines=1;;;0 time=Ts;;;0\n");
    EXPECT_EQ(failed.status, 2);
    const std::string missing = dir.Name("missing.log");
    // On an UNKNOWN failure the notice follows that message's closing period, and the status stays
    // 3.
    const ProcessResult unknown =
        Run({"-f", missing, "-e", "x", "--textfile", textfile}, {}, QUILLORY_PLUGIN_BINARY);
    EXPECT_EQ(unknown.out,
              "QUILLORY UNKNOWN - Unable to access file \"" + missing + "\"." + told + "\n");
    EXPECT_EQ(unknown.status, 3);
}

TEST_F(Cli, PluginOutputStaysWithinEightKibibytes) {
    // Control bytes grow fourfold when escaped; a name made of them once gave 13,045 bytes.
    std::string name = dir.Name("");
    // Appends 3000 bytes of 0x01 after the directory prefix. Escaped, each becomes four
    // characters, about 12,000 bytes in all, well past the limit.
    for (int i = 0; i < 3000; ++i)
        name += '\x01';
    const ProcessResult result = Run({"-f", name, "-e", "x"}, {}, QUILLORY_PLUGIN_BINARY);
    // However much the escaping grows, the plugin must cut its line to at most 8192 bytes while
    // still starting with the state and ending with a newline.
    EXPECT_LE(result.out.size(), 8192u);
    EXPECT_EQ(result.out.find("QUILLORY UNKNOWN - "), 0u) << result.out;
    EXPECT_EQ(result.out.back(), '\n');
    EXPECT_EQ(result.status, 3);
}

// The -f name's $YEAR4$MONTH$DAY must expand to today's local date, so the plugin finds the log
// written under that name and its FATAL line gives CRITICAL.
TEST_F(Cli, PluginFollowsTheDateInTheLogName) {
    const std::string today = TodayYmd();
    Log("FATAL\n", "app-" + today + ".log");
    const ProcessResult result = Run({"-f", dir.Name("app-$YEAR4$MONTH$DAY.log"), "-e", "FATAL"},
                                     {}, QUILLORY_PLUGIN_BINARY);
    // If the date changed between writing the log and this second reading, the plugin may have
    // looked for the next day's name, so the test is skipped rather than failed.
    if (TodayYmd() != today)
        GTEST_SKIP() << "the date changed while the check ran";
    EXPECT_EQ(result.status, 2) << result.out;
}

// -V prints the name and a four-part version, and --help prints the usage; both end with status 3,
// like UNKNOWN.
TEST_F(Cli, PluginShowsItsVersionAndHelp) {
    const ProcessResult version = Run({"-V"}, {}, QUILLORY_PLUGIN_BINARY);
    EXPECT_TRUE(std::regex_match(version.out, std::regex("check_quillory [0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.out;
    EXPECT_EQ(version.status, 3);
    const ProcessResult help = Run({"--help"}, {}, QUILLORY_PLUGIN_BINARY);
    // Only the start of the usage line is checked; the rest of the help text is not.
    EXPECT_NE(help.out.find("Usage:\n  check_quillory -f LOG [-f LOG]... -e STRING"), std::string::npos);
    EXPECT_EQ(help.status, 3);
}
