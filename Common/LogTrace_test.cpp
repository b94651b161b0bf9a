/*
 * Exercises the trace log through TRACE, the assertion macros and direct Write calls, reading the
 * log file back and matching each line against kRecord. Each LogTraceFile test gets a fresh empty
 * log in its own directory and a private TMP directory, so a test can check that cutting the log
 * leaves no temporary file behind. Start turns logging on and writes the banner records; Replace
 * then overwrites the log so that only the records a test makes remain. The timestamp tests run in
 * UTC through LogTraceStamp and pass fixed clock readings to TimeStamp.
 */
#include "Common/LogTrace.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <thread>
#include <vector>

#include "base/Diagnostics.h"
#include "platform/ProcessIds.h"
#include "tests/support/CaseName.h"
#include "tests/support/FileAlias.h"
#include "tests/support/FileText.h"
#include "tests/support/LineRules.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"

namespace {

// A stamp, the ids and the rest of one record, up to its line end.
const std::regex kRecord(R"((\d\d/\d\d/\d\d \d\d:\d\d:\d\d\.\d{3}) \[( *\d+)/( *\d+)\] (.*))");

// Each test logs into its own file; the sink is off again after it.
class LogTraceFile : public ::testing::Test {
  protected:
    // Setting an empty name turns the sink off, so later tests and other suites write nothing into
    // a file that TempDir removes; 5000 kilobytes restores the limit the log starts with.
    ~LogTraceFile() override {
        LogTrace::SetLogFileName("");
        LogTrace::SetMaxLogFileSize(5000);
    }
    // The log already exists as an empty file, so this start always succeeds and writes the banner
    // records into it.
    std::string Start(int maxSizeKB = 5000) {
        LogTrace::StartLoggingIfNecessary(log.c_str(), maxSizeKB);
        return log;
    }
    // Truncates and rewrites the log in binary mode, so a test sets its exact bytes, line ends
    // included.
    void Replace(const std::string& bytes) { std::ofstream(log, std::ios::binary) << bytes; }
    TempDir dir;
    TempDir tempDir;
    // With TMP pointing at the empty tempDir, anything a cut leaves behind shows up in the
    // is_empty checks.
    ScopedEnv tmp{"TMP", tempDir.Path()};
    std::string log = dir.WriteFile("trace.log", "");
};

} // namespace

TEST_F(LogTraceFile, StartsOnlyForAFileThatExists) {
    const std::string missing = dir.Path() + "/missing.log";
    // A missing file leaves the sink off, so the TRACE after it reaches no file and none is made.
    LogTrace::StartLoggingIfNecessary(missing.c_str(), 5000);
    TRACE("dropped\n");
    EXPECT_FALSE(std::filesystem::exists(missing));

    Start();
    const std::vector<std::string> lines = LineRules::LinesFromTop(ReadTextFile(log));
    // The banner's first message starts with a line end. Its record is a stamp and ids with
    // nothing after them, the row of 71 '=' follows as a line of its own, and the start message is
    // the third line.
    ASSERT_EQ(lines.size(), 3U);
    std::smatch record;
    ASSERT_TRUE(std::regex_match(lines[0], record, kRecord)) << lines[0];
    EXPECT_EQ(record[4], "");
    EXPECT_EQ(lines[1], std::string(71, '='));
    ASSERT_TRUE(std::regex_match(lines[2], record, kRecord)) << lines[2];
    EXPECT_EQ(record[4], "LogTrace::StartLoggingIfNecessary: Logging to file [" + log + "].");
}

TEST_F(LogTraceFile, AFailedStartKeepsTheFileInUseAndIsReportedThere) {
    Start();
    Replace("");
    // The sink still points at the log from Start, so the reports of these failed starts,
    // including the ASSERT for the empty name, land in that file.
    LogTrace::StartLoggingIfNecessary("", 1);
    LogTrace::StartLoggingIfNecessary((dir.Path() + "/missing.log").c_str(), 1);
    const std::string text = ReadTextFile(log);
    EXPECT_NE(text.find("[ Expression = fileName != NULL && *fileName != 0 ]"), std::string::npos);
    EXPECT_NE(text.find("LogTrace::StartLoggingIfNecessary: File name is not blank -- logging to "
                        "file is disabled.\n"),
              std::string::npos);
    EXPECT_NE(text.find("] LogTrace::StartLoggingIfNecessary: File [" + dir.Path() +
                        "/missing.log] is not accessible -- logging to file is disabled.\n"),
              std::string::npos);
}

TEST_F(LogTraceFile, ARecordIsStampIdsAndTheMessageAsTraced) {
    Start();
    Replace("");
    TRACE("FileExists: Error accessing [%s] - [%s]\n", "x", "y");
    // An assertion report spans two lines: a record, then a tab-led expression line that has no
    // stamp of its own.
    ASSERT_FAILED("No file name!");
    VERIFY(1 + 1 == 3);
    const std::vector<std::string> lines = LineRules::LinesFromTop(ReadTextFile(log));
    ASSERT_EQ(lines.size(), 5U);
    std::smatch record;
    ASSERT_TRUE(std::regex_match(lines[0], record, kRecord)) << lines[0];
    EXPECT_EQ(std::stoul(record[2]), GetCurrentProcessId());
    EXPECT_EQ(std::stoul(record[3]), GetCurrentThreadId());
    EXPECT_EQ(record[4], "FileExists: Error accessing [x] - [y]");
    ASSERT_TRUE(std::regex_match(lines[1], record, kRecord)) << lines[1];
    EXPECT_EQ(record[4].str().rfind("**** ASSERT FAILED **** [ File ", 0), 0U);
    EXPECT_EQ(lines[2], "\t[ Expression = \"No file name!\" ]");
    ASSERT_TRUE(std::regex_match(lines[3], record, kRecord)) << lines[3];
    EXPECT_EQ(record[4].str().rfind("**** VERIFY FAILED **** [ File ", 0), 0U);
    EXPECT_EQ(lines[4], "\t[ Expression = 1 + 1 == 3 ]");
}

TEST_F(LogTraceFile, IdsAreRightAlignedInFourPlaces) {
    Start();
    Replace("");
    TRACE("x\n");
    std::smatch record;
    const std::string line = LineRules::LinesFromTop(ReadTextFile(log)).at(0);
    ASSERT_TRUE(std::regex_match(line, record, kRecord));
    for (const std::string& id : {record[2].str(), record[3].str()}) {
        const std::string digits = id.substr(id.find_first_not_of(' '));
        // "%4d" pads an id to four places and never cuts one; an id of 123456 keeps all six
        // digits.
        EXPECT_EQ(id.size(), std::max<std::size_t>(4, digits.size())) << '"' << id << '"';
    }
}

TEST_F(LogTraceFile, AMessageWithoutALineEndRunsIntoTheNextRecord) {
    Start();
    Replace("");
    const std::string longest(4095, 'a');
    // The test expects the traced message to stop after 4095 characters, so "cut" is lost. With no
    // line end, the next record's stamp follows on the same line.
    TRACE("%s", (longest + "cut").c_str());
    TRACE("next\n");
    const std::vector<std::string> lines = LineRules::LinesFromTop(ReadTextFile(log));
    ASSERT_EQ(lines.size(), 1U);
    std::smatch record;
    ASSERT_TRUE(std::regex_match(lines[0], record, kRecord));
    const std::string rest = record[4];
    EXPECT_EQ(rest.substr(0, 4095), longest);
    const std::string next = rest.substr(4095);
    ASSERT_TRUE(std::regex_match(next, record, kRecord)) << next;
    EXPECT_EQ(record[4], "next");
}

TEST_F(LogTraceFile, WritesOnlyWhatItIsGiven) {
    Start();
    Replace("");
    LogTrace::Write(nullptr, -1);
    // Null or empty text writes nothing, whatever the length.
    LogTrace::Write("", 5);
    EXPECT_EQ(ReadTextFile(log), "");
    // A length of 2 writes just "ab" with no line end, so the whole file is one record.
    LogTrace::Write("abc\n", 2);
    std::smatch record;
    const std::string text = ReadTextFile(log);
    ASSERT_TRUE(std::regex_match(text, record, kRecord)) << text;
    EXPECT_EQ(record[4], "ab");
}

TEST_F(LogTraceFile, ALogPastItsLimitIsCutToItsNewestLinesBeforeTheRecord) {
    Start(1);
    Replace(Lines(150));
    TRACE("after\n");
    // 1500 bytes against a limit of 1024: at most 921 are kept, from a line start.
    const std::string text = ReadTextFile(log);
    // 1500 - 580 = 920 bytes are kept: the most whole lines that fit under 921, which is 1024 *
    // 0.9 cut to an integer.
    const std::string kept = Lines(150).substr(580);
    ASSERT_EQ(text.substr(0, kept.size()), kept);
    std::smatch record;
    const std::vector<std::string> appended = LineRules::LinesFromTop(text.substr(kept.size()));
    ASSERT_EQ(text.back(), '\n');
    ASSERT_EQ(appended.size(), 1U);
    ASSERT_TRUE(std::regex_match(appended[0], record, kRecord)) << appended[0];
    EXPECT_EQ(record[4], "after");
    // The cut leaves nothing in TMP.
    EXPECT_TRUE(std::filesystem::is_empty(tempDir.Path()));
}

struct LimitCase {
    const char* title;
    int maxSizeKB;
    bool cut;
};

// Shows a case by its title in test output.
void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.title;
}

class Limit : public LogTraceFile, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(Limit, CutsOnlyALogThatPassedAPositiveLimit) {
    Start(GetParam().maxSizeKB);
    Replace(Lines(150));
    TRACE("after\n");
    EXPECT_EQ(ReadTextFile(log).rfind(Lines(150), 0) == 0, !GetParam().cut);
}

// The log starts at 1500 bytes. 1 KB (1024) is passed, so it is cut; 2 KB (2048) is not reached; 0
// and -1 mean no limit. 2097152 KB and INT_MAX KB overflow 32 bits as bytes and are held at the
// largest limit, far above 1500.
INSTANTIATE_TEST_SUITE_P(Cases, Limit,
                         ::testing::Values(LimitCase{"one kilobyte", 1, true},
                                           LimitCase{"two kilobytes", 2, false},
                                           LimitCase{"zero is no limit", 0, false},
                                           LimitCase{"a negative limit is none", -1, false},
                                           LimitCase{"two gigabytes", 2097152, false},
                                           LimitCase{"the largest limit", INT_MAX, false}),
                         [](const auto& info) { return CaseName(info.param.title); });

TEST_F(LogTraceFile, AFailedCutDropsOnlyThatRecord) {
    // The cut copy cannot take the alias's place.
    const FileAlias alias(log);
    ASSERT_NE(alias.Name(), "");
    // The cut cannot finish, so Write gives up on the record: the log keeps its 150 lines and TMP
    // stays empty.
    LogTrace::StartLoggingIfNecessary(alias.Name().c_str(), 1);
    Replace(Lines(150));
    TRACE("dropped\n");
    EXPECT_EQ(ReadTextFile(log), Lines(150));
    EXPECT_TRUE(std::filesystem::is_empty(tempDir.Path()));

    // With no limit no cut is tried, so the next record is appended after the old lines.
    LogTrace::SetMaxLogFileSize(0);
    TRACE("kept\n");
    const std::string text = ReadTextFile(log);
    EXPECT_EQ(text.rfind(Lines(150), 0), 0U);
    EXPECT_NE(text.find("kept\n"), std::string::npos);
}

TEST_F(LogTraceFile, ALogThatDisappearsIsMadeAgainWithoutABanner) {
    Start();
    std::filesystem::remove(log);
    // The banner comes only from StartLoggingIfNecessary. Write skips the cut for a missing file
    // and "a+" makes the file again, so the new file holds just this record.
    TRACE("again\n");
    const std::string text = ReadTextFile(log);
    const std::vector<std::string> lines = LineRules::LinesFromTop(text);
    ASSERT_EQ(lines.size(), 1U) << text;
    std::smatch record;
    ASSERT_TRUE(std::regex_match(lines[0], record, kRecord)) << text;
    EXPECT_EQ(record[4], "again");
}

class LogTraceThreads : public LogTraceFile {};

TEST_F(LogTraceThreads, RecordsFromManyThreadsStayWholeWhileTheLogIsCut) {
    // 1600 records pass a 4 KB limit (4096 bytes) many times over, so cuts run between records
    // while other threads wait on the log mutex.
    Start(4);
    Replace("");
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i)
                TRACE("worker %u message %d\n", static_cast<unsigned>(GetCurrentThreadId()), i);
        });
    for (std::thread& thread : threads)
        thread.join();
    const std::vector<std::string> lines = LineRules::LinesFromTop(ReadTextFile(log));
    ASSERT_FALSE(lines.empty());
    const std::regex message(R"(worker (\d+) message \d+)");
    // A writer that had to wait for another first records how it waited.
    const std::regex waited(R"(WaitForSingleObject: Processed \[\d+\] windows messages\.)");
    // Every line must be a whole record. A record's thread id in the ids must equal the one its
    // message carries, so no record was spliced with another or stamped with another thread's ids.
    for (const std::string& line : lines) {
        std::smatch record;
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(line, record, kRecord)) << line;
        const std::string text = record[4];
        if (std::regex_match(text, waited))
            continue;
        ASSERT_TRUE(std::regex_match(text, parts, message)) << line;
        EXPECT_EQ(std::stoul(record[3]), std::stoul(parts[1])) << line;
    }
}

// There is no Start here, so the sink is off: records are dropped and neither the empty log nor
// TMP gains anything.
TEST_F(LogTraceThreads, WithoutALogFileNothingIsMade) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i)
                TRACE("worker message %d\n", i);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(ReadTextFile(log), "");
    EXPECT_TRUE(std::filesystem::is_empty(tempDir.Path()));
}

namespace {

// Stamps are read in UTC here, whatever the machine's zone.
class LogTraceStamp : public ::testing::Test {
  protected:
    // "UTC0" makes local time equal to UTC, so the expected stamps hold on any machine.
    ScopedTimeZone zone{"UTC0"};
};

} // namespace

struct StampCase {
    __time64_t seconds;
    unsigned short milliseconds;
    const char* stamp;
};

void PrintTo(const StampCase& c, std::ostream* out) {
    *out << c.stamp;
}

class Stamp : public LogTraceStamp, public ::testing::WithParamInterface<StampCase> {};

// A clock reading; the run-time's record may have more fields than these two.
struct __timeb64 Reading(__time64_t seconds, unsigned short milliseconds) {
    struct __timeb64 reading {};
    reading.time = seconds;
    reading.millitm = milliseconds;
    return reading;
}

TEST_P(Stamp, IsMonthDayTwoDigitYearAndTimeWithMilliseconds) {
    EXPECT_EQ(LogTrace::TimeStamp(Reading(GetParam().seconds, GetParam().milliseconds)),
              GetParam().stamp);
}

// 946684800 is the first second of 2000: tm_year 100 becomes "00", while 946684799 gives 99 and 0
// gives 70. Milliseconds are padded to three digits, so 7 becomes "007".
INSTANTIATE_TEST_SUITE_P(Cases, Stamp,
                         ::testing::Values(StampCase{1306400643, 7, "05/26/11 09:04:03.007"},
                                           StampCase{946684800, 0, "01/01/00 00:00:00.000"},
                                           StampCase{946684799, 999, "12/31/99 23:59:59.999"},
                                           StampCase{0, 120, "01/01/70 00:00:00.120"}),
                         [](const auto& info) { return CaseName(info.param.stamp); });

TEST_F(LogTraceStamp, ATimeWithoutALocalFormIsReportedAndGivesNoStamp) {
    TraceCapture trace;
    // The test expects a reading one second before 1970 to have no local form, so the ASSERT is
    // reported and the stamp is empty.
    EXPECT_EQ(LogTrace::TimeStamp(Reading(-1, 0)), "");
    EXPECT_NE(trace.Text().find("[ Expression = localTime != NULL ]"), std::string::npos);
}
