// Windows names: backslashes, drive letters, network names and short (8.3) names.

#include <gtest/gtest.h>
#include <string>

#include "platform/Win32.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"
#include "windows/Files.h"

namespace {

// Turns every forward slash into a backslash, so fixture paths take the form the translation
// writes.
std::string Backslashed(std::string path) {
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// Lowercases ASCII letters only, so tests can check that a name in the wrong case is still found
// or is corrected.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The translation, or "" when it fails.
std::string LongForm(const std::string& source) {
    char buffer[MAX_PATH] = {};
    const unsigned length = TranslateToLongPathName(source.c_str(), buffer, sizeof buffer);
    // A length as large as the buffer means it did not fit, and that is treated as a failure, like
    // 0.
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
}

class WindowsNames : public ::testing::Test {
  protected:
    void SetUp() override {
        // The directory must exist before the file is written inside it; names with spaces give
        // the system cause to make an 8.3 short name.
        ASSERT_TRUE(CreateDirectoryA(directory.c_str(), nullptr));
        dir.WriteFile("Long Directory Name/Some Long File.log", "x");
    }
    TempDir dir;
    // Built from the backslashed path so that comparisons match the separators the translation
    // writes.
    const std::string directory = Backslashed(dir.Path()) + "\\Long Directory Name";
    const std::string file = directory + "\\Some Long File.log";
};

} // namespace

TEST_F(WindowsNames, FileExistsWithEitherSeparatorAndWithDrives) {
    TraceCapture capture;
    const struct {
        std::string name;
        bool exists;
    } cases[] = {
        {file, true},
        {dir.Path() + "/Long Directory Name/Some Long File.log", true},
        {Lower(file), true},
        {directory + "\\", true},
        {file + "\\", true},
        {"C:\\", true},
        {"C:\\windows", true},
        {directory + "\\missing.log", false},
        {directory + "\\missing\\deeper.log", false},
        {"\\\\nosuchserver\\share\\app.log", false},
        {"\\\\?\\" + file, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileExists(c.name.c_str(), false), c.exists) << c.name;
        EXPECT_EQ(FileExists(c.name.c_str(), true), c.exists) << c.name;
    }
    EXPECT_TRUE(capture.Messages().empty()) << capture.Text();
}

TEST_F(WindowsNames, LongFormIsEachComponentAsStoredAsTheSystemSaysToo) {
    char shortName[MAX_PATH] = {};
    ASSERT_NE(GetShortPathNameA(file.c_str(), shortName, MAX_PATH), 0u);
    // Stops the test when the volume gives no distinct short name, since the comparisons below
    // would then prove nothing.
    ASSERT_NE(std::string(shortName), file) << "the system gave no short name";
    char systemLong[MAX_PATH] = {};
    ASSERT_NE(GetLongPathNameA(shortName, systemLong, MAX_PATH), 0u);

    // The translation of the short name must equal both the system's own long form and the name as
    // created.
    EXPECT_EQ(LongForm(shortName), systemLong);
    EXPECT_EQ(LongForm(shortName), file);
    const std::string drive = file.substr(0, 3);
    // The drive is kept as written and the rest is lowered, so the result shows that each
    // component comes back in its stored case.
    EXPECT_EQ(LongForm(drive + Lower(file.substr(3))), file);
    EXPECT_EQ(LongForm(dir.Path() + "/Long Directory Name/Some Long File.log"), file);
}

TEST_F(WindowsNames, LongFormKeepsTheDriveOrNetworkPrefix) {
    const struct {
        std::string source;
        std::string expected; // empty: the translation fails
    } cases[] = {
        {"C:", "C:"},
        {"C:\\", "C:\\"},
        {"C:/", "C:\\"},
        {"C:relative", ""},
        {"\\\\?\\" + file, "\\\\?\\" + file},
        {"\\\\server", ""},
        {"\\\\server\\share", ""},
        {"\\\\nosuchserver\\share\\app.log", ""},
        {directory + "\\missing.log", ""},
    };
    // A drive is kept and a slash after it becomes a backslash; a drive-relative name, a bare
    // server or share, and missing entries all fail.
    for (const auto& c : cases)
        EXPECT_EQ(LongForm(c.source), c.expected) << c.source;
}
