/*
 * Tests ParsePluginOptions through the same argv it gets from main. Parse prepends a program name
 * and points argv at the words. Refusal turns a thrown Brix::Error into its text, so each case
 * compares whole messages.
 */
#include "plugin/PluginOptions.h"

#include <gtest/gtest.h>

#include "base/Error.h"

namespace {

// `words` is a copy owned by this call, so the char pointers in argv stay valid while
// ParsePluginOptions runs.
PluginOptions Parse(std::vector<std::string> words) {
    words.insert(words.begin(), "check_quillory");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    return ParsePluginOptions(static_cast<int>(argv.size()), argv.data());
}

// Returns "" when nothing is thrown, so a command line that parses fails any case that expects a
// refusal.
std::string Refusal(const std::vector<std::string>& words) {
    try {
        Parse(words);
    } catch (const Brix::Error& error) {
        return error.GetText();
    }
    return "";
}

} // namespace

TEST(PluginOptions, ShortAndLongFormsInAnyOrder) {
    // Every value below is consumed right after its option: "-x" becomes an error string and "-v"
    // becomes an ok string. Only "--verbose" turns on verbose output here.
    const PluginOptions options =
        Parse({"-e", "-x", "--ok=up", "-fapp.log", "--error", "FATAL", "-t", "5", "-o", "-v",
               "--verbose", "-W", "disk", "--warn=slow", "-w", "3", "--critical=7", "-f", "b.log",
               "--textfile", "q.prom"});
    EXPECT_EQ(options.files, (std::vector<std::string>{"app.log", "b.log"}));
    EXPECT_EQ(options.errorStrings, (std::vector<std::string>{"-x", "FATAL"}));
    EXPECT_EQ(options.warnStrings, (std::vector<std::string>{"disk", "slow"}));
    EXPECT_EQ(options.okStrings, (std::vector<std::string>{"up", "-v"}));
    EXPECT_EQ(options.warningCount, 3);
    EXPECT_EQ(options.criticalCount, 7);
    EXPECT_EQ(options.timeout, 5u);
    EXPECT_TRUE(options.verbose);
    EXPECT_EQ(options.textfile, "q.prom");
    // Without -t the time-out stays at its default of 10 seconds.
    EXPECT_EQ(Parse({"-f", "a", "-e", "x"}).timeout, 10u);
    // Help and the version alone pass, although no -f or -e is given.
    EXPECT_TRUE(Parse({"-h"}).help);
    EXPECT_TRUE(Parse({"--version"}).version);
}

// Each message must match exactly, including its quoting and the option named as it was typed,
// such as -W for "--warn=".
TEST(PluginOptions, CommandLinesThatCannotBeUsedAreRefused) {
    const struct {
        std::vector<std::string> words;
        std::string why;
    } cases[] = {
        {{"-e", "x"}, "No log file given (-f LOG)"},
        {{"-f", "a"}, "No error string given (-e STRING)"},
        {{"-f", "a", "-e"}, "Option \"-e\" needs a value"},
        {{"-f", "a", "-e", "x", "-ok", "y"},
         "Unknown option \"-ok\": the ok string is given with -o or --ok"},
        {{"-f", "a", "-e", "x", "-q"}, "Unknown option \"-q\""},
        {{"-f", "a", "-e", "x", "--verbose=2"}, "Unknown option \"--verbose=2\""},
        {{"-f", "a", "-e", "x", "extra"}, "Unexpected argument \"extra\""},
        {{"-f", "a", "-e", "x", "-t", "0"},
         "The time-out must be a whole number of seconds from 1 to 86400, not \"0\""},
        {{"-f", "a", "-e", "x", "--timeout=9x"},
         "The time-out must be a whole number of seconds from 1 to 86400, not \"9x\""},
        {{"-f", "a", "-e", ""},
         "The error string given with -e is empty, and would match every line"},
        {{"-f", "a", "-e", "x", "--warn="},
         "The warning string given with -W is empty, and would match every line"},
        {{"-f", "a", "-e", "x", "-o", ""},
         "The ok string given with -o is empty, and would match every line"},
        {{"-f", "a", "-e", "x", "-O", "Service started|"},
         "The ok pattern given with -O, \"Service started|\", matches an empty line, and would "
         "match every line"},
        {{"-f", "a", "-E", "^\\s*$"},
         "The error pattern given with -E, \"^\\s*$\", matches an empty line, and would match "
         "every line"},
        {{"-f", "a", "-e", "x", "--warn-regex=(slow)?"},
         "The warning pattern given with --warn-regex, \"(slow)?\", matches an empty line, and "
         "would match every line"},
        {{"-f", "", "-e", "x"}, "The log file given with -f is empty"},
        {{"-f", "a", "-e", "x", "--textfile="}, "The file given with --textfile is empty"},
        {{"-f", "a", "-e", "x", "-c", "0"},
         "The critical count must be a whole number from 1 to 2000000000, not \"0\""},
    };
    // PrintToString puts the words of a failing case into the failure message.
    for (const auto& c : cases)
        EXPECT_EQ(Refusal(c.words), c.why) << testing::PrintToString(c.words);
}
