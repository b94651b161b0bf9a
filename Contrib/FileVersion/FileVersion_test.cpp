/*
 * Tests the static text helpers with tables of cases, then the reading of version information from
 * the test program's own version block. Each parse case runs its parser with all outputs preset to
 * 7, so a failed parse must leave them unchanged. The CFileVersionOfThisProgram fixture opens the
 * running program before each test. The closed-object test captures trace output to count the
 * ASSERT reports that a closed object gives.
 */
#include "Contrib/FileVersion/FileVersion.h"

#include <gtest/gtest.h>

#include "platform/Afx.h"
#include "platform/FileSystem.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"

// The unit tests carry Quillory's own version block (tool/Quillory.version).

namespace {

using Parser = bool (*)(LPCSTR, WORD&, WORD&, WORD&, WORD&);

// One parse: the parser, its text, whether it should succeed, and the numbers expected when it
// does.
struct ParseCase {
    Parser parse;
    const char* text;
    bool parsed;
    WORD numbers[4];
};

// Values past 16 bits keep their low 16: 65536 becomes 0, -1 becomes 65535, and 70000 becomes
// 70000 - 65536 = 4464. A blank before a comma fails, and anything after the fourth number is
// ignored.
const ParseCase kParseCases[] = {
    {CFileVersion::GetVersionNumbers, "3, 0, 0, 17", true, {3, 0, 0, 17}},
    {CFileVersion::GetVersionNumbers, "3,0,0,17", true, {3, 0, 0, 17}},
    {CFileVersion::GetVersionNumbers, " 3,\t0,\n0,  17 beta", true, {3, 0, 0, 17}},
    {CFileVersion::GetVersionNumbers, "3, 0, 0, 65536", true, {3, 0, 0, 0}},
    {CFileVersion::GetVersionNumbers, "-1, 0, 0, 0", true, {65535, 0, 0, 0}},
    {CFileVersion::GetVersionNumbers, "3.0.0.17", false, {}},
    {CFileVersion::GetVersionNumbers, "3 , 0, 0, 17", false, {}},
    {CFileVersion::GetVersionNumbers, "3, 0, 0", false, {}},
    {CFileVersion::GetVersionNumbers, "v3, 0, 0, 17", false, {}},
    {CFileVersion::GetVersionNumbers, "", false, {}},
    {CFileVersion::ParseDottedVersion, "3.0.0.17", true, {3, 0, 0, 17}},
    {CFileVersion::ParseDottedVersion, "1.2.3.70000.5", true, {1, 2, 3, 4464}},
    {CFileVersion::ParseDottedVersion, "3, 0, 0, 17", false, {}},
    {CFileVersion::ParseDottedVersion, "3.0.0", false, {}},
    {CFileVersion::ParseDottedVersion, "", false, {}},
    {CFileVersion::ParseDottedVersion, nullptr, false, {}},
};

TEST(CFileVersionParse, FourNumbersOrNothingChanged) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.text == nullptr ? "(null)" : c.text);
        // Presetting 7 shows whether a failed parse touched any output.
        WORD numbers[4] = {7, 7, 7, 7};
        EXPECT_EQ(c.parse(c.text, numbers[0], numbers[1], numbers[2], numbers[3]), c.parsed);
        const WORD untouched[4] = {7, 7, 7, 7};
        const WORD* expected = c.parsed ? c.numbers : untouched;
        EXPECT_EQ(std::vector<WORD>(numbers, numbers + 4),
                  std::vector<WORD>(expected, expected + 4));
    }
}

TEST(CFileVersionCompare, ComparesNumbersNotTexts) {
    const struct {
        const char* first;
        const char* second;
        int result;
    } cases[] = {
        {"3.0.0.9", "3.0.0.17", -1}, {"3.0.0.17", "3.0.0.17", 0},   {"4.0.0.0", "3.9.9.9", 1},
        {"3.0.0.-1", "3.0.0.0", -1}, {"3.0.0.65536", "3.0.0.0", 1}, {"", "3.0.0.17", 0},
        {"3.0.0.17", nullptr, 0},    {"3.0", "3.0.0.17", -2},       {"3.0.0.17", "3, 0, 0, 17", -2},
    };
    // Comparison is numeric: 9 is below 17 although "9" sorts after "17" as text. A null or empty
    // side gives 0, and text without four dotted numbers gives -2.
    for (const auto& c : cases)
        EXPECT_EQ(CFileVersion::CompareDottedVersions(c.first, c.second), c.result)
            << (c.first ? c.first : "(null)") << " against " << (c.second ? c.second : "(null)");
}

TEST(CFileVersionConvert, CommasToDotsAndBuildVersion) {
    using Converter = std::string (*)(LPCSTR);
    const struct {
        Converter convert;
        const char* text;
        const char* expected;
    } cases[] = {
        {CFileVersion::CommasToDots, "3, 0, 0, 17", "3.0.0.17"},
        {CFileVersion::CommasToDots, "3,\t0 ,a b", "3.\t0.ab"},
        {CFileVersion::CommasToDots, "", ""},
        {CFileVersion::CommasToDots, nullptr, ""},
        {CFileVersion::FormatBuildVersion, "3, 0, 0, 17", "3.0.0 (Build 17)"},
        {CFileVersion::FormatBuildVersion, "1,2,3,65537", "1.2.3 (Build 1)"},
        {CFileVersion::FormatBuildVersion, "3.0.0.17", ""},
        {CFileVersion::FormatBuildVersion, "", ""},
        {CFileVersion::FormatBuildVersion, nullptr, ""},
    };
    // CommasToDots drops only spaces. FormatBuildVersion needs comma text and cuts 65537 to 1.
    for (const auto& c : cases)
        EXPECT_EQ(c.convert(c.text), c.expected) << (c.text ? c.text : "(null)");
}

class CFileVersionOfThisProgram : public ::testing::Test {
  protected:
    // Each test starts with the running program's version block open; a failed Open stops the
    // test.
    void SetUp() override { ASSERT_TRUE(version.Open()); }
    CFileVersion version;
};

TEST_F(CFileVersionOfThisProgram, ReadsStringValuesOfTheFirstTranslation) {
    const struct {
        const char* name;
        DWORD translation;
        const char* expected;
    } cases[] = {
        {"FileVersion", 0, "3, 0, 0, 17"},
        {"FileVersion", 0x040904b0, "3, 0, 0, 17"},
        {"FileVersion", 0x040704b0, ""},
        {"InternalName", 0, "Quillory"},
        {"FileDescription", 0, "Quillory"},
        {"OriginalFilename", 0, "Quillory.exe"},
        {"NoSuchValue", 0, ""},
    };
    // Translation 0 and 0x040904b0 find the same value, so 0x040904b0 is the block's first
    // translation. 0x040704b0 names no table and gives empty text, as does a missing value.
    for (const auto& c : cases)
        EXPECT_EQ(version.QueryValue(c.name, c.translation), c.expected) << c.name;
    EXPECT_EQ(version.GetFileVersion(), "3, 0, 0, 17");
    EXPECT_EQ(version.GetProductVersion(), "3, 0, 0, 17");
    EXPECT_EQ(version.GetProductName(), "Tolvarin / Halvenor");
}

TEST_F(CFileVersionOfThisProgram, ReadsTheFixedInformation) {
    VS_FIXEDFILEINFO info{};
    ASSERT_TRUE(version.GetFixedInfo(info));
    // 0xFEEF04BD is the signature of VS_FIXEDFILEINFO.
    EXPECT_EQ(info.dwSignature, 0xFEEF04BDU);
    EXPECT_EQ(info.dwFileVersionMS, 0x00030000U);
    EXPECT_EQ(info.dwFileVersionLS, 0x00000011U);
    EXPECT_EQ(info.dwFileFlagsMask, 0x1FU);
    EXPECT_EQ(info.dwFileFlags, 0U);
    EXPECT_EQ(info.dwFileOS, 0x4U);
    EXPECT_EQ(info.dwFileType, 1U);
    EXPECT_EQ(info.dwFileSubtype, 0U);
    EXPECT_EQ(info.dwFileDateMS | info.dwFileDateLS, 0U);
    // The fixed versions print without blanks, unlike the string value "3, 0, 0, 17".
    EXPECT_EQ(version.GetFixedFileVersion(), "3,0,0,17");
    EXPECT_EQ(version.GetFixedProductVersion(), "3,0,0,17");
    // Both are preset to 1 so the test shows that both fields are written.
    DWORD high = 1;
    DWORD low = 1;
    version.GetFixedProductVersionParts(high, low);
    EXPECT_EQ(high, 0x00030000U);
    EXPECT_EQ(low, 0x00000011U);
}

TEST_F(CFileVersionOfThisProgram, OpenOfAFileWithoutVersionBlockLeavesItClosed) {
    TempDir dir;
    const std::string paths[] = {
        "/bin/true",                                 // a system program
        dir.WriteFile("notes.txt", "3, 0, 0, 17\n"), // not a program
        dir.Path(),                                  // a directory
        dir.Path() + "/missing",
    };
    for (const std::string& path : paths) {
        // Reopening first means each failing Open must close an object that was open.
        ASSERT_TRUE(version.Open());
        EXPECT_FALSE(version.Open(path.c_str())) << path;
        EXPECT_FALSE(version.IsOpen()) << path;
    }
}

TEST_F(CFileVersionOfThisProgram, PathTooLongForTheBufferChangesNothing) {
    // One slash and MAX_PATH letters exceed the buffer, so Open fails before closing and the old
    // block still answers.
    const std::string path = "/" + std::string(MAX_PATH, 'x');
    EXPECT_FALSE(version.Open(path.c_str()));
    EXPECT_TRUE(version.IsOpen());
    EXPECT_EQ(version.GetFileVersion(), "3, 0, 0, 17");
}

TEST_F(CFileVersionOfThisProgram, OpensAgainAndByModule) {
    char path[MAX_PATH] = {};
    ASSERT_NE(GetModuleFileNameA(nullptr, path, MAX_PATH), 0U);
    EXPECT_TRUE(version.Open(path));
    EXPECT_TRUE(version.OpenModule(GetModuleHandleA(nullptr)));
    EXPECT_EQ(version.GetFileVersion(), "3, 0, 0, 17");
    int notAModule = 0;
    // A pointer to a local int is not a module, so GetModuleFileNameA fails and OpenModule returns
    // FALSE.
    EXPECT_FALSE(version.OpenModule(reinterpret_cast<HMODULE>(&notAModule)));
}

TEST(CFileVersionClosed, QueriesReportAndGiveEmptyResults) {
    CFileVersion version;
    ASSERT_TRUE(version.Open());
    version.Close();
    EXPECT_FALSE(version.IsOpen());
    // A second Close on a closed object changes nothing.
    version.Close();

    const TraceCapture trace;
    VS_FIXEDFILEINFO info{};
    DWORD high = 1;
    DWORD low = 1;
    EXPECT_EQ(version.GetFileVersion(), "");
    EXPECT_FALSE(version.GetFixedInfo(info));
    EXPECT_EQ(version.GetFixedFileVersion(), "");
    version.GetFixedProductVersionParts(high, low);
    EXPECT_EQ(high | low, 0U);

    const std::vector<std::string> reports = trace.Messages();
    // There are four reports: one from GetFileVersion through QueryValue, and one each from
    // GetFixedInfo called directly, through GetFixedFileVersion and through
    // GetFixedProductVersionParts.
    ASSERT_EQ(reports.size(), 4U);
    for (const std::string& report : reports) {
        EXPECT_NE(report.find("Contrib/FileVersion/FileVersion.cpp, Line "), std::string::npos);
        EXPECT_NE(report.find("[ Expression = m_lpVersionData != NULL ]"), std::string::npos);
    }
}

} // namespace
