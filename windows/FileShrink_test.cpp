/*
 * Runs ShrinkFileIfNecessary and ShrinkFile over a table of contents, limits and delimiters. For
 * each case it checks the returned flag, the bytes left in the log, that the temporary directory
 * ends empty, and whether the missing-delimiter assertion reached the trace. Each test has its own
 * log and temporary directory.
 */
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/CaseName.h"
#include "tests/support/FileText.h"
#include "tests/support/Raised.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"
#include "windows/Files.h"

namespace {

// A maxSize that no size check uses; the test calls ShrinkFile directly instead.
constexpr int kShrinkAlways = -2;
constexpr DWORD kMeasure = 0xFFFFFFFFU;

bool IsEmptyDirectory(const std::string& path) {
    return std::filesystem::is_empty(path);
}

// The trace form of SkipPastDelimiter's assertion, looked for when no delimiter follows the cut.
const char* const kNoDelimiterReport =
    "[ Expression = \"Didn't find the delimiter before ending!\" ]";

// The log and the temporary directory are each the test's own.
class Shrink : public ::testing::Test {
  protected:
    std::string Log(const std::string& bytes) { return logDir.WriteFile("app.log", bytes); }
    TempDir logDir;
    TempDir tempDir;
    ScopedEnv tmp{"TMP", tempDir.Path()};
};

} // namespace

struct ShrinkCase {
    const char* title;
    std::string content;
    int maxSize; // kShrinkAlways calls ShrinkFile itself
    DWORD keepSize;
    const char* delimiter;
    bool shrunk;
    std::string kept;
    bool reportsNoDelimiter;
};

void PrintTo(const ShrinkCase& c, std::ostream* out) {
    *out << c.title;
}

class ShrinkCases : public Shrink, public ::testing::WithParamInterface<ShrinkCase> {};

TEST_P(ShrinkCases, KeepsTheNewestPartAndNothingElse) {
    const ShrinkCase& c = GetParam();
    const std::string log = Log(c.content);
    TraceCapture trace;
    // kMeasure makes ShrinkFile read the size itself.
    const bool shrunk = c.maxSize == kShrinkAlways
                            ? ShrinkFile(log, c.keepSize, c.delimiter, kMeasure)
                            : ShrinkFileIfNecessary(log, c.maxSize, c.keepSize, c.delimiter);
    EXPECT_EQ(shrunk, c.shrunk);
    EXPECT_EQ(ReadFile(log), c.kept);
    // Success or not, no temporary copy may be left behind.
    EXPECT_TRUE(IsEmptyDirectory(tempDir.Path()));
    EXPECT_EQ(trace.Text().find(kNoDelimiterReport) != std::string::npos, c.reportsNoDelimiter);
}

// "one byte over": 101 bytes puts the cut at 76, and skipping past the newline at 79 keeps two
// lines plus "x". "no delimiter after the cut": "head\n" plus 95 x's is 100 bytes, the cut is at
// 75, no newline follows, and the last 25 bytes are kept with a report.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShrinkCases,
    ::testing::Values(
        ShrinkCase{"exactly at the limit", Lines(10), 100, 25, "\n", false, Lines(10), false},
        ShrinkCase{"one byte over the limit", Lines(10) + "x", 100, 25, "\n", true,
                   "line 0008\nline 0009\nx", false},
        ShrinkCase{"ten lines kept to twenty five bytes", Lines(10), kShrinkAlways, 25, "\n", true,
                   "line 0008\nline 0009\n", false},
        ShrinkCase{"without a delimiter", Lines(10), kShrinkAlways, 25, nullptr, true,
                   Lines(10).substr(75), false},
        ShrinkCase{"with an empty delimiter", Lines(10), kShrinkAlways, 25, "", true,
                   Lines(10).substr(75), false},
        ShrinkCase{"no delimiter after the cut keeps the bytes from the cut",
                   "head\n" + std::string(95, 'x'), kShrinkAlways, 25, "\n", true,
                   std::string(25, 'x'), true},
        ShrinkCase{"a two byte delimiter after a false start", "0123456789\rx\r\ntail",
                   kShrinkAlways, 8, "\r\n", true, "tail", false},
        ShrinkCase{"a two byte delimiter cut by the end", "0123456789\rx\r", kShrinkAlways, 3,
                   "\r\n", true, "\rx\r", true},
        ShrinkCase{"nothing beyond what is kept", Lines(10), kShrinkAlways, 100, "\n", false,
                   Lines(10), false}),
    [](const auto& info) { return CaseName(info.param.title); });

// FileSize returns -1 for a missing file, which becomes "Unable to access the file". The capture
// holds the report FileSize64 writes.
TEST_F(Shrink, AMissingFileCannotBeMeasured) {
    TraceCapture quiet;
    EXPECT_EQ(Raised([&] { ShrinkFileIfNecessary(logDir.Path() + "/none", 10, 5, "\n"); }),
              (ErrorValues{"Unable to access the file", false, 0}));
}
