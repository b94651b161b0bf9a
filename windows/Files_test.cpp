/*
 * Tests for FileExists, DirectoryExists, FileSize, FileSize64 and TranslateToLongPathName. Each
 * test runs against a fixture that owns a fresh temporary directory holding a five-byte file.log.
 * A test builds names inside that directory, calls a query, and checks both the answer and,
 * through TraceCapture, which diagnostic messages were emitted. FileExists is called with both
 * values of its second argument for every name, so the two modes must agree. The long-name tests
 * switch the working directory to the temporary one so that relative names resolve there, then
 * switch it back.
 */
#include "windows/Files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"

class FileQueries : public ::testing::Test {
  protected:
    TempDir dir;
    // Members are built in declaration order, so dir exists before this file is written into it;
    // the five bytes are what the FileSize test expects.
    std::string file = dir.WriteFile("file.log", "12345");
};

TEST_F(FileQueries, FileExistsForFilesAndDirectories) {
    const std::string large = dir.WriteFile("large.log", "");
    // 3LL << 30 is 3 GiB, beyond any 32-bit size, so this case checks that such a file still
    // counts as existing.
    std::filesystem::resize_file(large, 3LL << 30);
    TraceCapture capture;
    const struct {
        std::string name;
        bool exists;
    } cases[] = {
        {file, true},
        {large, true},
        {dir.Path(), true},
        {dir.Path() + "/", true},
        {dir.Path() + "///", true},
        {"/", true},
        {file + "/", true}, // trailing separators are dropped first
        {dir.Path() + "/missing", false},
        {dir.Path() + "/missing/deeper", false},
        {file + "/below", false},
        {"", false},
    };
    // Every name must give the same answer in both modes, including names with trailing separators
    // and a name that continues below a regular file.
    for (const auto& c : cases) {
        EXPECT_EQ(FileExists(c.name.c_str(), false), c.exists) << c.name;
        EXPECT_EQ(FileExists(c.name.c_str(), true), c.exists) << c.name;
    }
    EXPECT_FALSE(FileExists(nullptr, false));
    // None of these cases may trace anything: a missing name is an ordinary false, not an error.
    EXPECT_TRUE(capture.Messages().empty()) << capture.Text();
}

TEST_F(FileQueries, DirectoryExistsOnlyForDirectories) {
    EXPECT_TRUE(DirectoryExists(dir.Path().c_str()));
    EXPECT_FALSE(DirectoryExists(file.c_str()));
    EXPECT_FALSE(DirectoryExists((dir.Path() + "/missing").c_str()));
    EXPECT_FALSE(DirectoryExists(""));
    EXPECT_FALSE(DirectoryExists(nullptr));
}

TEST_F(FileQueries, FileSizeAnswersMinusOneWithReports) {
    EXPECT_EQ(FileSize(file.c_str()), 5);
    EXPECT_EQ(FileSize(dir.WriteFile("empty", "").c_str()), 0);
    const std::string missing = dir.Path() + "/missing";
    TraceCapture capture;
    EXPECT_EQ(FileSize(missing.c_str()), -1);
    const auto messages = capture.Messages();
    ASSERT_EQ(messages.size(), 2u);
    // A failed lookup traces an assertion first, then the readable line naming the file.
    EXPECT_NE(messages[0].find("[ Expression = \"_stat failed!\" ]"), std::string::npos);
    EXPECT_EQ(messages[1], "File \"" + missing + "\" can not be accessed.\n");
}

TEST_F(FileQueries, LargeFileIsNeverTakenForASmallerOne) {
    // 2LL << 30 is 2147483648, one more than the largest int, so FileSize gives -1 from that size
    // up, while FileSize64 reports each size exactly.
    for (const long long size : {(2LL << 30) - 1, 2LL << 30, 5LL << 30}) {
        std::filesystem::resize_file(file, static_cast<std::uintmax_t>(size));
        EXPECT_EQ(FileSize(file.c_str()), size < (2LL << 30) ? size : -1) << size;
        EXPECT_EQ(FileSize64(file.c_str()), size);
    }
}

TEST_F(FileQueries, LongPathNameCopiesWhenItFits) {
    const std::string name = dir.Name("file.log");
    std::string buffer(name.size() + 1, '#');
    // With room for the name and its terminator, the result is the copied length without the
    // terminator.
    EXPECT_EQ(TranslateToLongPathName(name.c_str(), buffer.data(), buffer.size()), name.size());
    EXPECT_EQ(std::string(buffer.c_str()), name);

    std::string tooSmall(name.size(), '#');
    // One byte short, the result is the size needed including the terminator, and the buffer is
    // not written.
    EXPECT_EQ(TranslateToLongPathName(name.c_str(), tooSmall.data(), tooSmall.size()),
              name.size() + 1);
    EXPECT_EQ(tooSmall, std::string(name.size(), '#')) << "left untouched";
}

TEST_F(FileQueries, LongPathNameOfVariousForms) {
    const std::filesystem::path previous = std::filesystem::current_path();
    // Relative sources below resolve inside the temporary directory.
    std::filesystem::current_path(dir.Path());
    // The translation writes the system's own separator.
    const std::string root(1, static_cast<char>(std::filesystem::path::preferred_separator));
    const struct {
        std::string source;
        std::string expected; // empty: the translation fails
    } cases[] = {
        {"/", root},
        {"file.log", "file.log"},
        {dir.Path() + "/", dir.Name("")},
        {"missing", ""},
        {dir.Path() + "/missing/file.log", ""},
        {"C:\\logs", ""},
    };
    for (const auto& c : cases) {
        char buffer[300] = {};
        const unsigned length = TranslateToLongPathName(c.source.c_str(), buffer, sizeof buffer);
        // A zero length marks a failed translation, which the empty expected string encodes.
        EXPECT_EQ(length, c.expected.size()) << c.source;
        if (length != 0) {
            EXPECT_EQ(std::string(buffer), c.expected);
        }
    }
    char buffer[8];
    // A null source or a null buffer gives 0 instead of a translation.
    EXPECT_EQ(TranslateToLongPathName(nullptr, buffer, sizeof buffer), 0u);
    EXPECT_EQ(TranslateToLongPathName("x", nullptr, 0), 0u);
    // Restores the working directory so later tests do not resolve names inside a removed
    // directory.
    std::filesystem::current_path(previous);
}
