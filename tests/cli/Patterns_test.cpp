// Patterns and -i in both programs, as a supervisor and a monitoring engine run them.

#include <algorithm>
#include <regex>

#include "tests/cli/CliFixture.h"
#include "tests/support/PatternModel.h"

namespace {

struct PatternCase {
    const char* what;
    std::string log;
    std::vector<std::string> quillory; // after the log's path
    int status;
    std::vector<std::string> plugin; // after -f LOG
    std::string report;              // the plugin's text, between the state and " | "
};

void PrintTo(const PatternCase& c, std::ostream* out) {
    *out << c.what;
}

const std::string kLog = "Service started\nrequest 17 code=503 took 3s\n\xC3\x89"
                         "CHEC total\nidle\n";

} // namespace

class PatternRun : public Cli, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(PatternRun, DecidesInBothPrograms) {
    const PatternCase& c = GetParam();
    const std::string log = Log(c.log);
    std::vector<std::string> arguments{log};
    arguments.insert(arguments.end(), c.quillory.begin(), c.quillory.end());
    const ProcessResult quillory = Run(arguments);
    EXPECT_EQ(quillory.status, c.status) << quillory.out;
    arguments = {"-f", log};
    arguments.insert(arguments.end(), c.plugin.begin(), c.plugin.end());
    const ProcessResult plugin = Run(arguments, {}, QUILLORY_PLUGIN_BINARY);
    std::string report =
        plugin.out.substr(0, std::min(plugin.out.find(" | "), plugin.out.find('\n')));
    report = std::regex_replace(
        report, std::regex(std::regex_replace(log, std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&")),
        "LOG");
    EXPECT_EQ(report, c.report);
    EXPECT_EQ(plugin.status, c.status == 255 ? 3 : c.status == 1 ? 2 : 0);
}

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
        PatternCase{"a pattern that does not compile",
                    kLog,
                    {"-re", "(a*"},
                    255,
                    {"-E", "(a*"},
                    "QUILLORY UNKNOWN - LOG: Unable to use the pattern \"(a*\": missing ): (a*."}));

TEST_F(Cli, ABadPatternIsToldInQuillorysWords) {
    const ProcessResult result = Run({Log("x\n"), "-re", "(a*", "-e", "x"});
    EXPECT_EQ(result.out, "Unable to use the pattern \"(a*\": missing ): (a*.\n\n");
    EXPECT_EQ(result.status, 255);
}

// Random logs and terms from the model's set, with and without -i, 8-bit and UTF-16LE, through
// both programs' command lines.
TEST_F(Cli, BothProgramsDecideRandomLogsAsTheModel) {
    std::mt19937 random(47);
    for (int number = 0; number < 40; ++number) {
        const PatternModel::Round round = PatternModel::RandomRound(random, number);
        const auto& [text, bytes, errors, oks, ignoreCase] = round;
        const int expected = PatternModel::DecideFromBottom(bytes, errors, oks, ignoreCase).first;

        const std::string log = Log(bytes);
        std::vector<std::string> quillory{log}, plugin{"-f", log};
        const auto add = [](std::vector<std::string>& to, const char* option,
                            const std::vector<std::string>& terms) {
            for (const std::string& term : terms)
                to.insert(to.end(), {option, term});
        };
        add(quillory, "-e", errors.strings);
        add(quillory, "-re", errors.patterns);
        add(quillory, "-ok", oks.strings);
        add(quillory, "-okre", oks.patterns);
        add(plugin, "-e", errors.strings);
        add(plugin, "-E", errors.patterns);
        add(plugin, "-o", oks.strings);
        add(plugin, "-O", oks.patterns);
        if (ignoreCase) {
            quillory.push_back("-i");
            plugin.push_back("-i");
        }
        const std::string context =
            ::testing::PrintToString(text) + " " + ::testing::PrintToString(quillory);
        EXPECT_EQ(Run(quillory).status, expected == 1 ? 1 : 0) << context;
        EXPECT_EQ(Run(plugin, {}, QUILLORY_PLUGIN_BINARY).status, expected == 1 ? 2 : 0) << context;
    }
}
