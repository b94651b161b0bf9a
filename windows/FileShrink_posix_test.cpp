// A shrunk log keeps its mode, and the shrunk copy may come from another file
// system; a name under which no copy can take the log's place fails the shrink.

#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/FileAlias.h"
#include "tests/support/FileSystems.h"
#include "tests/support/FileText.h"
#include "tests/support/Raised.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"
#include "windows/Files.h"

namespace {

// The ShrinkFile size that makes it measure the file first.
constexpr DWORD kMeasure = 0xFFFFFFFFU;

std::filesystem::perms Mode(const std::string& name) {
    return std::filesystem::status(name).permissions();
}

// Read and write for the owner, read for the group.
constexpr std::filesystem::perms kLogMode = std::filesystem::perms::owner_read |
                                            std::filesystem::perms::owner_write |
                                            std::filesystem::perms::group_read;

bool IsEmptyDirectory(const std::string& path) {
    return std::filesystem::is_empty(path);
}

// Each test gets its own log directory and temporary directory, with TMP naming the latter, so
// tests can check that a shrink leaves it empty.
class ShrinkOnPosix : public ::testing::Test {
  protected:
    std::string Log(const std::string& bytes) {
        const std::string name = logDir.WriteFile("app.log", bytes);
        // The log is given kLogMode before any shrink, so the tests can see whether that mode
        // survives the replacement.
        std::filesystem::permissions(name, kLogMode);
        return name;
    }
    TempDir logDir;
    TempDir tempDir;
    ScopedEnv tmp{"TMP", tempDir.Path()};
};

} // namespace

TEST_F(ShrinkOnPosix, AShrunkLogKeepsItsMode) {
    const std::string log = Log(Lines(10));
    // 100 bytes is over 50. The cut at 75 moves past the newline at 79, keeping two lines.
    EXPECT_TRUE(ShrinkFileIfNecessary(log, 50, 25, "\n"));
    EXPECT_EQ(ReadFile(log), "line 0008\nline 0009\n");
    EXPECT_EQ(Mode(log), kLogMode);
    EXPECT_TRUE(ShrinkFile(log, 11, "\n", kMeasure));
    EXPECT_EQ(ReadFile(log), "line 0009\n");
    EXPECT_EQ(Mode(log), kLogMode);
}

TEST_F(ShrinkOnPosix, ATemporaryDirectoryOnAnotherFileSystemStillReplacesTheLogWhole) {
    TwoFileSystems two;
    // Skipped when the two file systems cannot be set up.
    if (!two.skipReason.empty())
        GTEST_SKIP() << two.skipReason;
    ScopedEnv memoryTmp("TMP", two.memory->Path());
    const std::string log = two.disk->WriteFile("app.log", Lines(10));
    std::filesystem::permissions(log, kLogMode);
    EXPECT_TRUE(ShrinkFile(log, 25, "\n", kMeasure));
    EXPECT_EQ(ReadFile(log), "line 0008\nline 0009\n");
    EXPECT_EQ(Mode(log), kLogMode);
    // Nothing is left in the other file system's temporary directory, and only the log remains
    // beside itself on disk.
    EXPECT_TRUE(IsEmptyDirectory(two.memory->Path()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(two.disk->Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ShrinkOnPosix, ARenameThatFailsLeavesTheLogAsItWas) {
    // The shrunk copy cannot take the alias's place.
    const std::string log = Log(Lines(10));
    const FileAlias alias(log);
    ASSERT_NE(alias.Name(), "");
    TraceCapture trace;
    // ShrinkFile wraps the rename's error, so the flag is false and errno is 0, whatever the
    // rename carried.
    EXPECT_EQ(
        Raised([&] { ShrinkFile(alias.Name(), 25, "\n", kMeasure); }),
        (ErrorValues{"Unable to rename the shrunken file: File or path not found", false, 0}));
    EXPECT_EQ(ReadFile(log), Lines(10));
    // The shrunk copy is gone even though the rename failed.
    EXPECT_TRUE(IsEmptyDirectory(tempDir.Path()));
    EXPECT_NE(trace.Text().find("ShrinkFile: Failed to rename shrunken file ["), std::string::npos);
}
