/*
 * Checks Platform::Move in two settings chosen by the Bool parameter. With false, source and
 * target share one temporary directory. With true, the move goes from a memory file system to a
 * disk one, so the copy-then-place path runs. Each test writes its files through Write, calls
 * Move, then checks contents, modes, whether the source is gone and how many entries the target
 * directory holds, so a stray copy beside the target shows up. A separate test makes the copy
 * impossible to place and checks that the failure leaves both files as they were.
 */
#include "platform/FileMove.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/FileSystems.h"
#include "tests/support/FileText.h"

namespace {

// Keeps only the permission bits, e.g. st_mode 0100640 gives 0640. status starts zeroed, so a name
// that stat cannot reach reads as 0.
unsigned Mode(const std::string& name) {
    struct stat status {};
    ::stat(name.c_str(), &status);
    return status.st_mode & 0777;
}

// Counts every entry of the directory, which catches a temporary copy left next to the target.
int Entries(const std::string& directory) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        (void)entry;
        ++count;
    }
    return count;
}

// errno is cleared before the call and read straight after it, so the value checked is the one
// Move left and not one from a later assertion.
int MoveAndKeepErrno(const std::string& from, const std::string& to, bool replace, int& error) {
    errno = 0;
    const int result = Platform::Move(from.c_str(), to.c_str(), replace);
    error = errno;
    return result;
}

// Runs every case once within one directory and once from /dev/shm to disk.
class FileMove : public ::testing::TestWithParam<bool> {
  protected:
    // With false, both sides use one directory. With true, the move goes from the memory file
    // system to the disk one, and the test is skipped with TwoFileSystems' reason when those are
    // not available.
    void SetUp() override {
        if (!GetParam()) {
            fromDir = toDir = same.Path();
            return;
        }
        if (!two.skipReason.empty())
            GTEST_SKIP() << two.skipReason;
        fromDir = two.memory->Path();
        toDir = two.disk->Path();
    }
    // chmod runs after the stream is closed by the inner block, so the file gets exactly `mode`
    // whatever the umask was when it was created.
    std::string Write(const std::string& directory, const std::string& name,
                      const std::string& bytes, unsigned mode) {
        const std::string path = directory + "/" + name;
        { std::ofstream(path, std::ios::binary) << bytes; }
        ::chmod(path.c_str(), mode);
        return path;
    }
    TempDir same;
    TwoFileSystems two;
    std::string fromDir;
    std::string toDir;
};

} // namespace

TEST_P(FileMove, MovesToAFreeName) {
    const std::string from = Write(fromDir, "from", "new", 0640);
    const std::string to = toDir + "/to";
    ASSERT_EQ(Platform::Move(from.c_str(), to.c_str(), false), 0);
    EXPECT_EQ(ReadFile(to), "new");
    EXPECT_EQ(Mode(to), 0640U);
    EXPECT_NE(::access(from.c_str(), F_OK), 0);
}

TEST_P(FileMove, NeverReplacesByItself) {
    const std::string from = Write(fromDir, "from", "new", 0600);
    const std::string to = Write(toDir, "to", "old", 0644);
    int error = 0;
    EXPECT_EQ(MoveAndKeepErrno(from, to, false, error), -1);
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(ReadFile(to), "old");
    EXPECT_EQ(ReadFile(from), "new");
    // Within one directory, from and to both sit in toDir, which gives 2 entries. Across file
    // systems only to is there, so any more entries mean a copy was left behind.
    EXPECT_EQ(Entries(toDir), GetParam() ? 1 : 2) << "a copy was left behind";
}

TEST_P(FileMove, ReplacesKeepingThePermissionsOfTheReplacedFile) {
    const std::string from = Write(fromDir, "from", "new", 0600);
    const std::string to = Write(toDir, "to", "old", 0644);
    ASSERT_EQ(Platform::Move(from.c_str(), to.c_str(), true), 0);
    EXPECT_EQ(ReadFile(to), "new");
    // 0644 is the replaced file's mode, not the 0600 of from, so a replace keeps the old
    // permissions.
    EXPECT_EQ(Mode(to), 0644U);
    EXPECT_NE(::access(from.c_str(), F_OK), 0);
    EXPECT_EQ(Entries(toDir), 1);
}

INSTANTIATE_TEST_SUITE_P(OneAndTwoFileSystems, FileMove, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Across" : "Within"; });

TEST(FileMoveFailure, ACopyThatCannotBePlacedLeavesBothFilesAsTheyWere) {
    // /proc/self/fd/N reaches the file behind N on another file system, and
    // nothing can be made beside it: the copy cannot be put in its place.
    TempDir dir;
    const std::string from = dir.WriteFile("from", "new");
    const std::string target = dir.WriteFile("target", "old");
    const int fd = ::open(target.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const std::string to = "/proc/self/fd/" + std::to_string(fd);
    int error = 0;
    // replaceExisting is true, so the failure must come from placing the copy and not from EEXIST.
    EXPECT_EQ(MoveAndKeepErrno(from, to, true, error), -1);
    EXPECT_NE(error, 0);
    ::close(fd);
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(ReadFile(from), "new");
    // Only from and target remain, so no temporary copy is left in the directory.
    EXPECT_EQ(Entries(dir.Path()), 2);
}
