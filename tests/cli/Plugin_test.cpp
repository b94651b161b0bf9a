// check_quillory as a monitoring engine runs it: its state, its one line of output with the
// performance data, and its failures, all in the program's own words.

#include <ctime>
#include <regex>

#include "tests/cli/CliFixture.h"
#include "tests/support/SystemText.h"

namespace {

// The output with the measured time replaced by T, which no test can know.
std::string WithoutTime(const std::string& out) {
    return std::regex_replace(out, std::regex("time=[0-9.]+s"), "time=Ts");
}

std::string TodayYmd() {
    const std::time_t now = std::time(nullptr);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", std::localtime(&now));
    return text;
}

} // namespace

struct PluginCase {
    const char* what;
    std::string log; // the log's bytes
    std::vector<std::string> options; // after -f LOG
    int status;
    std::string out; // with LOG for the log's path
};

void PrintTo(const PluginCase& c, std::ostream* out) {
    *out << c.what;
}

class PluginRun : public Cli, public ::testing::WithParamInterface<PluginCase> {};

TEST_P(PluginRun, GivesTheStateAndOneLineOfOutput) {
    const PluginCase& c = GetParam();
    const std::string log = Log(c.log);
    std::vector<std::string> arguments{"-f", log};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ProcessResult result = Run(arguments, {}, QUILLORY_PLUGIN_BINARY);
    std::string expected = c.out;
    for (std::size_t at = expected.find("LOG"); at != std::string::npos; at = expected.find("LOG"))
        expected.replace(at, 3, log);
    EXPECT_EQ(WithoutTime(result.out), expected);
    EXPECT_EQ(result.status, c.status);
}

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
        PluginCase{"a | and control bytes in the deciding line cannot forge performance data",
                   "FATAL x | lines=0;;;0\r\n",
                   {"-e", "FATAL"},
                   2,
                   "QUILLORY CRITICAL - error string \"FATAL\" found 1 line(s) from the bottom of "
                   "LOG: [FATAL x \\x7c lines=0;;;0\\x0d] | lines=1;;;0 time=Ts;;;0\n"},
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
                   "86400, not \"soon\"; see check_quillory --help.\n"}));

TEST_F(Cli, PluginFailuresGiveQuillorysReason) {
    const std::string missing = dir.Name("missing.log");
    const ProcessResult gone = Run({"-f", missing, "-e", "x"}, {}, QUILLORY_PLUGIN_BINARY);
    EXPECT_EQ(gone.out, "QUILLORY UNKNOWN - Unable to access file \"" + missing + "\".\n");
    EXPECT_EQ(gone.status, 3);
    const ProcessResult folder = Run({"-f", dir.Path(), "-e", "x"}, {}, QUILLORY_PLUGIN_BINARY);
    EXPECT_EQ(folder.out, "QUILLORY UNKNOWN - Unable to open the file: " + SystemText(5) + ".\n");
    EXPECT_EQ(folder.status, 3);
}

TEST_F(Cli, PluginFollowsTheDateInTheLogName) {
    const std::string today = TodayYmd();
    Log("FATAL\n", "app-" + today + ".log");
    const ProcessResult result = Run({"-f", dir.Name("app-$YEAR4$MONTH$DAY.log"), "-e", "FATAL"},
                                     {}, QUILLORY_PLUGIN_BINARY);
    if (TodayYmd() != today)
        GTEST_SKIP() << "the date changed while the check ran";
    EXPECT_EQ(result.status, 2) << result.out;
}

TEST_F(Cli, PluginShowsItsVersionAndHelp) {
    const ProcessResult version = Run({"-V"}, {}, QUILLORY_PLUGIN_BINARY);
    EXPECT_TRUE(std::regex_match(version.out, std::regex("check_quillory [0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.out;
    EXPECT_EQ(version.status, 3);
    const ProcessResult help = Run({"--help"}, {}, QUILLORY_PLUGIN_BINARY);
    EXPECT_NE(help.out.find("Usage:\n  check_quillory -f LOG -e STRING"), std::string::npos);
    EXPECT_EQ(help.status, 3);
}
