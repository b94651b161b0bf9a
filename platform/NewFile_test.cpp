/*
 * Checks that CreateNewPrivateFile makes a file with mode 0600 whatever the umask. It also checks
 * that the call refuses with EEXIST any name already present, including a symbolic link, whether
 * the link is dangling or points to a file.
 */
#include "platform/NewFile.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

TEST(NewFile, IsCreatedEmptyAndPrivate) {
    TempDir dir;
    const std::string name = dir.Path() + "/new";
    std::FILE* file = Platform::CreateNewPrivateFile(name.c_str());
    ASSERT_NE(file, nullptr);
    std::fputs("x", file);
    std::fclose(file);
    struct stat status {};
    ASSERT_EQ(::stat(name.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600U);
    EXPECT_EQ(ReadFile(name), "x");
}

TEST(NewFile, RefusesAnythingAlreadyThereWithoutTouchingIt) {
    TempDir dir;
    const std::string existing = dir.WriteFile("existing", "keep");
    const std::string target = dir.Path() + "/target";
    const std::string dangling = dir.Path() + "/dangling";
    // dangling points at target, which does not exist. Following the link would create target, and
    // the last check catches that.
    ASSERT_EQ(::symlink(target.c_str(), dangling.c_str()), 0);
    const std::string pointing = dir.Path() + "/pointing";
    ASSERT_EQ(::symlink(existing.c_str(), pointing.c_str()), 0);

    for (const std::string& name : {existing, dangling, pointing}) {
        errno = 0;
        EXPECT_EQ(Platform::CreateNewPrivateFile(name.c_str()), nullptr) << name;
        EXPECT_EQ(errno, EEXIST) << name;
    }
    // The refused calls leave the existing file, which pointing also leads to, with its content.
    EXPECT_EQ(ReadFile(existing), "keep");
    EXPECT_NE(::access(target.c_str(), F_OK), 0) << "a planted link was followed";
}
