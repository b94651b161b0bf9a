// Patterns and -i in both programs, as a supervisor and a monitoring engine run them.

#include <algorithm>
#include <regex>

#include "tests/cli/CliFixture.h"
#include "tests/support/PatternModel.h"

namespace {

// One case is run through both programs. The status is the exit status of quillory, and the test
// derives the plugin's status from it.
struct PatternCase {
    const char* what;
    std::string log;
    std::vector<std::string> quillory; // after the log's path
    int status;
    std::vector<std::string> plugin; // after -f LOG
    std::string report;              // the plugin's text, between the state and " | "
};

// This lets gtest name a failing case by its what text.
void PrintTo(const PatternCase& c, std::ostream* out) {
    *out << c.what;
}

// From the bottom, the lines are idle (1), the accented line (2), the request line (3) and Service
// started (4). The literal is split after \x89 because a hex escape would otherwise take the hex
// digit C that follows it.
const std::string kLog = "Service started\nrequest 17 code=503 took 3s\n\xC3\x89"
                         "CHEC total\nidle\n";

} // namespace

// Joins the Cli fixture with the case parameter so each case gets its own fixture.
class PatternRun : public Cli, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(PatternRun, DecidesInBothPrograms) {
    const PatternCase& c = GetParam();
    const std::string log = Log(c.log);
    std::vector<std::string> arguments{log};
    arguments.insert(arguments.end(), c.quillory.begin(), c.quillory.end());
    // The output is streamed on failure so that a wrong status shows what quillory printed.
    const ProcessResult quillory = Run(arguments);
    EXPECT_EQ(quillory.status, c.status) << quillory.out;
    arguments = {"-f", log};
    arguments.insert(arguments.end(), c.plugin.begin(), c.plugin.end());
    // The plugin gets no extra environment and runs as its own binary.
    const ProcessResult plugin = Run(arguments, {}, QUILLORY_PLUGIN_BINARY);
    // Keeps the text up to whichever comes first, " | " or the first line end. If neither is
    // found, both finds give npos and the whole output is kept.
    std::string report =
        plugin.out.substr(0, std::min(plugin.out.find(" | "), plugin.out.find('\n')));
    // Puts a backslash before each regex metacharacter in the temporary path, then replaces every
    // occurrence of that path with LOG. This keeps the expected reports the same whatever the path
    // is.
    report = std::regex_replace(
        report, std::regex(std::regex_replace(log, std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&")),
        "LOG");
    EXPECT_EQ(report, c.report);
    // Quillory's 255 becomes 3, 1 becomes 2, and anything else becomes 0.
    EXPECT_EQ(plugin.status, c.status == 255 ? 3 : c.status == 1 ? 2 : 0);
}

// In the CR LF cases, $ matches just before the CR, but the plugin report shows the line without
// it. The UTF-16LE case counts its two lines from the bottom, and ^ still matches the top line
// after its byte mark. "Service started|" and "x*" each match an empty line, so both programs
// refuse them with 255. In the -O message, the | in the pattern is printed as \x7c.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatternRun,
    ::testing::Values(
        PatternCase{"an error pattern",
                    kLog,
                    {"-re", "code=5\\d\\d", "-ok", "started"},
                    1,
                    {"-E", "code=5\\d\\d", "-o", "started"},
                    "QUILLORY CRITICAL - error pattern \"code=5\\d\\d\" found 3 line(s) from the "
                    "bottom of LOG: [request 17 code=503 took 3s]"},
        PatternCase{"an ok pattern first",
                    kLog,
                    {"-e", "FATAL", "-OKRE", "^idle$"},
                    0,
                    {"-e", "FATAL", "--ok-regex=^idle$"},
                    "QUILLORY OK - ok pattern \"^idle$\" found 1 line(s) from the bottom of LOG: "
                    "[idle]"},
        PatternCase{"-i folds É to é",
                    kLog,
                    {"-e",
                     "\xC3\xA9"
                     "chec",
                     "-i"},
                    1,
                    {"-e",
                     "\xC3\xA9"
                     "chec",
                     "--ignore-case"},
                    "QUILLORY CRITICAL - error string \"\xC3\xA9"
                    "chec\" found 2 line(s) from the "
                    "bottom of LOG: [\xC3\x89"
                    "CHEC total]"},
        PatternCase{"without -i, case counts",
                    kLog,
                    {"-e", "\xC3\xA9"
                           "chec"},
                    0,
                    {"-e", "\xC3\xA9"
                           "chec"},
                    "QUILLORY OK - no error or ok string in 4 line(s) of LOG"},
        PatternCase{"$ before the CR of CR LF: the start line",
                    "FATAL: crash\r\nService started\r\n",
                    {"-e", "FATAL", "-okre", "Service started$"},
                    0,
                    {"-e", "FATAL", "-O", "Service started$"},
                    "QUILLORY OK - ok pattern \"Service started$\" found 1 line(s) from the bottom "
                    "of LOG: [Service started]"},
        PatternCase{"$ before the CR of CR LF: the error",
                    "Service started\r\nerror: disk full\r\n",
                    {"-re", "disk full$", "-ok", "started"},
                    1,
                    {"-E", "disk full$", "-o", "started"},
                    "QUILLORY CRITICAL - error pattern \"disk full$\" found 1 line(s) from the "
                    "bottom of LOG: [error: disk full]"},
        PatternCase{"the UTF-16LE mark is no text of the top line",
                    Utf16Log(u"FATAL: disk on fire\r\nService stopped\r\n"),
                    {"-re", "^FATAL", "-ok", "Service started"},
                    1,
                    {"-E", "^FATAL", "-o", "Service started"},
                    "QUILLORY CRITICAL - error pattern \"^FATAL\" found 2 line(s) from the bottom "
                    "of LOG: [FATAL: disk on fire]"},
        PatternCase{"an ok pattern that matches an empty line",
                    "FATAL: crash\nidle\n",
                    {"-e", "FATAL", "-okre", "Service started|"},
                    255,
                    {"-e", "FATAL", "-O", "Service started|"},
                    "QUILLORY UNKNOWN - The ok pattern given with -O, \"Service started\\x7c\", "
                    "matches an empty line, and would match every line; see check_quillory "
                    "--help."},
        PatternCase{"an error pattern that matches an empty line",
                    "idle\n",
                    {"-re", "x*", "-e", "FATAL"},
                    255,
                    {"-E", "x*", "-e", "FATAL"},
                    "QUILLORY UNKNOWN - The error pattern given with -E, \"x*\", matches an empty "
                    "line, and would match every line; see check_quillory --help."},
        PatternCase{"a pattern that does not compile",
                    kLog,
                    {"-re", "(a*"},
                    255,
                    {"-E", "(a*"},
                    "QUILLORY UNKNOWN - LOG: Unable to use the pattern \"(a*\": missing ): (a*."}));

// Quillory prints only its own message, followed by a blank line, and exits with 255.
TEST_F(Cli, ABadPatternIsToldInQuillorysWords) {
    const struct {
        std::vector<std::string> arguments;
        std::string out;
    } cases[] = {
        {{"-re", "(a*", "-e", "x"}, "Unable to use the pattern \"(a*\": missing ): (a*.\n\n"},
        {{"-e", "x", "-okre", "started|"},
         "Unable to use the pattern \"started|\": it matches an empty line, and so would match "
         "every line.\n\n"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh log holding the single line x.
        std::vector<std::string> arguments{Log("x\n")};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult result = Run(arguments);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.status, 255);
    }
}

// Verbose output keeps the CR in the quoted line, even though the $ pattern matched before it.
TEST_F(Cli, VerboseRunsSayWhetherAPatternDecided) {
    const std::string log = Log("Service started\r\nerror: disk full\r\n");
    // The error line is the bottom line, so it decides at 1 before the ok pattern is ever reached.
    const ProcessResult error = Run({log, "-re", "full$", "-okre", "started$", "-v"});
    EXPECT_NE(error.out.find("Matched an error pattern 1 line(s) from the bottom of the file: "
                             "[error: disk full\r]\n"),
              std::string::npos)
        << error.out;
    // FATAL occurs nowhere, so the scan goes up to Service started, 2 lines from the bottom.
    const ProcessResult ok = Run({log, "-e", "FATAL", "-okre", "started$", "-v"});
    EXPECT_NE(ok.out.find("Matched an ok pattern 2 line(s) from the bottom of the file: "
                          "[Service started\r]\n"),
              std::string::npos)
        << ok.out;
    // A plain -e term is reported as a string, not a pattern, even when an ok pattern is also
    // given.
    const ProcessResult string = Run({log, "-e", "full", "-okre", "started$", "-v"});
    EXPECT_NE(string.out.find("Matched an error string 1 line(s)"), std::string::npos)
        << string.out;
}

TEST_F(Cli, AnEmptyStringIsTakenButVerboseRunsWarnOfIt) {
    const std::string log = Log("FATAL: crash\nidle\n");
    // An empty -ok string is accepted, so the bottom line idle matches at 1 and the run exits with
    // 0.
    const ProcessResult result = Run({log, "-e", "FATAL", "-ok", "", "-v"});
    EXPECT_EQ(result.out, "Searching for 1 error string(s):\n\t[FATAL]\n"
                          "Searching for 1 OK string(s):\n\t[]\n"
                          "Warning: an empty OK string matches every line.\n"
                          "Using file name \"" +
                              log +
                              "\".\n"
                              "Matched an ok string 1 line(s) from the bottom of the file: [idle]\n"
                              "Processed 1 lines from the bottom of the file.\n"
                              "Done. Return value is 0.\n");
    EXPECT_EQ(result.status, 0);
}

// Neither program may overflow its stack on a long pattern or string, nor on a line far longer.
TEST_F(Cli, LongPatternsAndStringsAreTaken) {
    // Ninety copies of "a{1000}" make a 630-character pattern that asks for 90,000 a's in a row.
    std::string repeated;
    for (int i = 0; i < 90; ++i)
        repeated += "a{1000}";
    const std::string log = Log("FATAL\nService started\n");
    // A 100,000-byte error string, given with -i.
    const std::string longString(100000, 'x');
    const struct {
        std::vector<std::string> quillory, plugin;
    } cases[] = {
        {{"-re", repeated}, {"-E", repeated}},
        {{"-e", longString, "-i"}, {"-e", longString, "-i"}},
    };
    for (const auto& c : cases) {
        // Under a sanitizer RE2 takes its time over such a pattern; the time-out is not tested here.
        std::vector<std::string> quillory{log, "-ok", "started"},
            plugin{"-f", log, "-o", "started", "-t", "600"};
        quillory.insert(quillory.end(), c.quillory.begin(), c.quillory.end());
        plugin.insert(plugin.end(), c.plugin.begin(), c.plugin.end());
        // Neither long term occurs, so the ok string matches Service started on the bottom line
        // and the status must be 0.
        EXPECT_EQ(Run(quillory).status, 0) << c.quillory[0];
        EXPECT_EQ(Run(plugin, {}, QUILLORY_PLUGIN_BINARY).status, 0) << c.plugin[0];
    }
}

// Random logs and terms from the model's set, with and without -i, 8-bit and UTF-16LE, through
// both programs' command lines.
TEST_F(Cli, BothProgramsDecideRandomLogsAsTheModel) {
    // A fixed seed makes the 40 rounds the same on every run.
    std::mt19937 random(47);
    for (int number = 0; number < 40; ++number) {
        const PatternModel::Round round = PatternModel::RandomRound(random, number);
        const auto& [text, bytes, errors, oks, ignoreCase] = round;
        // The model's verdict is first in its pair; 1 means an error term decided.
        const int expected = PatternModel::DecideFromBottom(bytes, errors, oks, ignoreCase).first;

        const std::string log = Log(bytes);
        std::vector<std::string> quillory{log}, plugin{"-f", log};
        // Puts each term after its own copy of the option, so a list of N terms adds 2N arguments.
        const auto add = [](std::vector<std::string>& to, const char* option,
                            const std::vector<std::string>& terms) {
            for (const std::string& term : terms)
                to.insert(to.end(), {option, term});
        };
        add(quillory, "-e", errors.strings);
        add(quillory, "-re", errors.patterns);
        add(quillory, "-ok", oks.strings);
        add(quillory, "-okre", oks.patterns);
        // The plugin's options for the same terms are -e, -E, -o and -O.
        add(plugin, "-e", errors.strings);
        add(plugin, "-E", errors.patterns);
        add(plugin, "-o", oks.strings);
        add(plugin, "-O", oks.patterns);
        if (ignoreCase) {
            quillory.push_back("-i");
            plugin.push_back("-i");
        }
        // On failure, this prints the text of the log and quillory's arguments.
        const std::string context =
            ::testing::PrintToString(text) + " " + ::testing::PrintToString(quillory);
        // An error makes quillory exit with 1 and the plugin with 2; any other verdict makes both
        // exit with 0.
        EXPECT_EQ(Run(quillory).status, expected == 1 ? 1 : 0) << context;
        EXPECT_EQ(Run(plugin, {}, QUILLORY_PLUGIN_BINARY).status, expected == 1 ? 2 : 0) << context;
    }
}
