/*
 * Tests the date-macro expansion, the earlier-day names, the command-line parser's reports and the
 * build-date formatting. A fixed clock stands in for _time64 and counts its readings, so each test
 * can check both the expanded text and how many times the clock was read. ParseReports swaps the
 * process's argument vector for a made-up one and captures the ASSERT_FAILED reports the parser
 * writes.
 */
#include "tool/QuillorySanityCheck.h"

#include <gtest/gtest.h>

#include "base/Error.h"
#include "tests/support/FileText.h"
#include "tests/support/FixedClock.h"
#include "tests/support/TraceCapture.h"

namespace {

class DateMacros : public ::testing::Test {
  protected:
    // The read count is shared by every test, so each one starts it at zero.
    void SetUp() override { FixedClock::reads = 0; }
    std::string Expand(std::string name, __time64_t now) {
        FixedClock::now = now;
        ExpandDateMacros(name, FixedClock::Read);
        return name;
    }
    // As a member it is constructed with the fixture, before SetUp, and restores the zone when the
    // test ends.
    ScopedTimeZone utc{"UTC"};
};

// Each constant is noon UTC, so no test case sits near a change of day.
constexpr __time64_t kMay26th2011 = 1306411200; // 12:00 UTC
constexpr __time64_t kJan2nd2009 = 1230897600;  // 12:00 UTC
constexpr __time64_t kMar1st2100 = 4107585600;  // 12:00 UTC

} // namespace

// Each case covers one replacement rule: repeats, a '$' before a macro, lower case left alone,
// $YEAR2 replaced before $YEAR4, and a two-digit year that grows to three digits in 2100.
TEST_F(DateMacros, ExpandFromOneReadingOfTheLocalDate) {
    const struct {
        std::string name;
        __time64_t now;
        std::string expected;
    } cases[] = {
        {"C:\\Files\\Myfile_$MONTH_$DAY_$YEAR4.log", kMay26th2011,
         "C:\\Files\\Myfile_05_26_2011.log"},
        {"log_$YEAR2$MONTH$DAY.txt", kMay26th2011, "log_110526.txt"},
        {"$DAY$DAY", kMay26th2011, "2626"},
        {"$$DAY", kMay26th2011, "$26"},
        {"$day$Month$YEAR", kMay26th2011, "$day$Month$YEAR"},
        {"$YEAR24", kMay26th2011, "114"},
        {"$YEAR42", kMay26th2011, "20112"},
        {"$YEAR2-$DAY-$MONTH", kJan2nd2009, "09-02-01"},
        {"$YEAR2", kMar1st2100, "100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Expand(c.name, c.now), c.expected) << c.name;
    // One reading per case shows that all four macros come from a single reading of the clock.
    EXPECT_EQ(FixedClock::reads, static_cast<int>(std::size(cases)));
}

TEST_F(DateMacros, NameWithoutDollarNeverReadsTheClock) {
    EXPECT_EQ(Expand("/var/log/app.log", kMay26th2011), "/var/log/app.log");
    EXPECT_EQ(FixedClock::reads, 0);
}

TEST_F(DateMacros, DateThatCannotBeFormedIsAFailure) {
    TraceCapture capture;
    std::string name = "log_$DAY";
    // Two to the power 62 seconds is far beyond any year a calendar record holds, so the local
    // time cannot be formed.
    FixedClock::now = static_cast<__time64_t>(1) << 62;
    try {
        ExpandDateMacros(name, FixedClock::Read);
        FAIL() << "no error";
    } catch (const Brix::Error& error) {
        EXPECT_EQ(
            error.GetText(),
            "Internal error: Unable to formulate the current date to replace special strings");
    }
    // The name is unchanged because the failure comes before any replacement.
    EXPECT_EQ(name, "log_$DAY");
    EXPECT_NE(capture.Text().find("[ Expression = \"Strange dates!\" ]"), std::string::npos);
}

// Just after midnight today's log may not exist yet: yesterday's name is where its
// predecessor stands. Days are counted in local time, across a change of daylight saving time.
TEST_F(DateMacros, EarlierNamesAreThoseOfThePreviousDays) {
    const struct {
        const char* zone;
        __time64_t now;
        std::vector<std::string> firstThree;
    } cases[] = {
        {"UTC", 1797206460 /* 2026-12-14 00:01 */,
         {"app-20261213.log", "app-20261212.log", "app-20261211.log"}},
        {"UTC", 1797206340 /* 2026-12-13 23:59 */,
         {"app-20261212.log", "app-20261211.log", "app-20261210.log"}},
        // US rules: the Windows run-time applies them to any TZ that names a summer time.
        {"EST5EDT", 1772947800 /* 2026-03-08 00:30, before spring */,
         {"app-20260307.log", "app-20260306.log", "app-20260305.log"}},
        {"EST5EDT", 1793593800 /* 2026-11-01 23:30, after autumn */,
         {"app-20261031.log", "app-20261030.log", "app-20261029.log"}},
    };
    for (const auto& c : cases) {
        const ScopedTimeZone zone(c.zone);
        FixedClock::now = c.now;
        const std::vector<std::string> names = EarlierNames("app-$YEAR4$MONTH$DAY.log", FixedClock::Read);
        // Thirty-one names show that no day failed in any of these zones.
        ASSERT_EQ(names.size(), 31u) << c.zone << " " << c.now;
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3), c.firstThree)
            << c.zone << " " << c.now;
    }
    FixedClock::reads = 0;
    EXPECT_TRUE(EarlierNames("/var/log/app.log", FixedClock::Read).empty());
    EXPECT_EQ(FixedClock::reads, 0);
}

// At the stroke of midnight, today's name and the earlier days' come from one reading of the
// clock: yesterday's file is never left out because the name was already tomorrow's.
TEST_F(DateMacros, TheNameAndTheEarlierNamesAgreeAtMidnight) {
    struct TickingClock {
        static __time64_t Read(__time64_t* result) {
            // Each reading returns one second more than the last, so a second reading would
            // already fall on 14 December.
            const __time64_t now = FixedClock::Read(result) + FixedClock::reads - 1;
            if (result != nullptr)
                *result = now;
            return now;
        }
    };
    FixedClock::now = 1797206399; // 2026-12-13 23:59:59, then a second later at each reading
    std::string name = "app-$YEAR4$MONTH$DAY.log";
    std::vector<std::string> earlier;
    ExpandDateMacros(name, earlier, TickingClock::Read);
    // Only one reading was made, so the name and the earlier names share 23:59:59 and yesterday
    // stays 12 December.
    EXPECT_EQ(FixedClock::reads, 1);
    EXPECT_EQ(name, "app-20261213.log");
    ASSERT_FALSE(earlier.empty());
    EXPECT_EQ(earlier.front(), "app-20261212.log");
    name = "app.log";
    // Assigning an empty list resets `earlier` and passes it on in the same call; a name without
    // '$' leaves it empty.
    ExpandDateMacros(name, earlier = {}, TickingClock::Read);
    EXPECT_EQ(name, "app.log");
    EXPECT_TRUE(earlier.empty());
}

namespace {

// Runs the parser on a made-up command line and returns the reports it made.
std::string ParseReports(std::vector<std::string> arguments, std::string* failure = nullptr) {
    // The parser starts at index 1, so a program name goes first.
    arguments.insert(arguments.begin(), "quillory");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    // The saved vector is restored after the parse, whether or not it threw.
    const int savedArgc = __argc;
    char** savedArgv = __argv;
    __argc = static_cast<int>(argv.size());
    __argv = argv.data();
    TraceCapture capture;
    std::string fileName;
    std::vector<std::string> errors, oks;
    bool verbose = false;
    try {
        ParseCommandLine(fileName, errors, oks, verbose);
    } catch (const Brix::Error& error) {
        if (failure != nullptr)
            *failure = error.GetText();
    }
    __argc = savedArgc;
    __argv = savedArgv;
    return capture.Text();
}

} // namespace

TEST(ParseCommandLine, ReportsNameTheSourceFileAndTheQuotedSentence) {
    const struct {
        std::vector<std::string> arguments;
        std::string expression;
    } cases[] = {
        {{"a.log", "b.log", "-e", "x"}, "\"Already have a file name!\""},
        {{"a.log", "-x", "-e", "x"}, "\"Invalid/unrecognized command line!\""},
        {{"a.log", "-ok", "x", "-e"}, "\"Invalid/unrecognized command line!\""},
        {{"-e", "x", "-ok", "y"}, "\"No file name!\""},
        {{"a.log", "-ok", "x", "-v"}, "\"No error string!\""},
    };
    // Every report must name the source file and the ASSERT_FAILED sentence of its case.
    for (const auto& c : cases) {
        const std::string reports = ParseReports(c.arguments);
        EXPECT_NE(reports.find("QuillorySanityCheck.cpp, Line "), std::string::npos) << reports;
        EXPECT_NE(reports.find("[ Expression = " + c.expression + " ]"), std::string::npos)
            << reports;
    }
    std::string failure;
    // This command line has only two arguments, so the parser throws before any report is made.
    EXPECT_EQ(ParseReports({"a.log", "-e"}, &failure), "") << "too few arguments: no report";
    EXPECT_EQ(failure, "Too few arguments");
}

TEST(FormatBuildDate, KeepsOneBlankBeforeTheDay) {
    const struct {
        const char* compilerDate;
        const char* expected;
    } cases[] = {
        {"Jan 14 2020", "Jan 14 2020"},
        {"Jan  4 2020", "Jan 4 2020"},
        {"Dec 31 1999", "Dec 31 1999"},
    };
    // Only a doubled blank before the day is changed; two-digit days pass through as given.
    for (const auto& c : cases)
        EXPECT_EQ(FormatBuildDate(c.compilerDate), c.expected) << c.compilerDate;
}
