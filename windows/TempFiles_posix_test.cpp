// Temporary files on POSIX systems: TMPDIR is the last place looked at, and a
// new file is readable and writable by its owner alone.

#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"
#include "windows/Files.h"

TEST(TempDirectory, TmpdirComesAfterTmpAndTemp) {
    TempDir last;
    ScopedEnv noTmp("TMP", last.Path() + "/not-a-directory");
    ScopedEnv noTemp("TEMP", std::nullopt);
    ScopedEnv tmpdir("TMPDIR", last.Path());
    EXPECT_EQ(GetTempDirectory(), last.Path() + "/");
}

TEST(TempFile, ACreatedFileIsPrivate) {
    TempDir dir;
    ScopedEnv tmp("TMP", dir.Path());
    std::string name;
    std::FILE* file = CreateTempFile("temp_", nullptr, nullptr, name);
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(std::filesystem::status(name).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}
