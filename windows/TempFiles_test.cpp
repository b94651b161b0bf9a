#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>

#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"
#include "windows/Files.h"

namespace {

// The temporary directory of each test is its own, and gone once it ends.
class TempFiles : public ::testing::Test {
  protected:
    TempDir dir;
    ScopedEnv tmp{"TMP", dir.Path()};
};

} // namespace

TEST_F(TempFiles, TheDirectoryComesFromTmpThenTempThenTmpdir) {
    EXPECT_EQ(GetTempDirectory(), dir.Path() + "/");

    const std::string base = dir.Path().substr(0, dir.Path().rfind('/'));
    TempDir temp(base);
    TempDir last(base);
    ScopedEnv noTmp("TMP", dir.Path() + "/not-a-directory");
    ScopedEnv tempSet("TEMP", temp.Path() + "/");
    ScopedEnv tmpdir("TMPDIR", last.Path());
    // The cached directory still exists, so it is kept.
    EXPECT_EQ(GetTempDirectory(), dir.Path() + "/");
    ::rmdir(dir.Path().c_str());
    EXPECT_EQ(GetTempDirectory(), temp.Path() + "/");

    ::rmdir(temp.Path().c_str());
    EXPECT_EQ(GetTempDirectory(), last.Path() + "/");
}

TEST_F(TempFiles, NamesAreTheDirectoryThePrefixFiveDigitsAndTheSuffix) {
    const std::regex inTemp(
        std::regex_replace(dir.Path(), std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&") +
        "/temp_[0-9]{5}");
    EXPECT_TRUE(std::regex_match(MakeTempFileName("temp_", nullptr, nullptr), inTemp));
    EXPECT_TRUE(std::regex_match(MakeTempFileName("temp_", "", ""), inTemp));

    TempDir other;
    const std::string name = MakeTempFileName("log", other.Path().c_str(), ".tmp");
    EXPECT_TRUE(std::regex_match(name, std::regex(".*/log[0-9]{5}\\.tmp"))) << name;
    EXPECT_EQ(name.rfind(other.Path() + "/", 0), 0U) << name;
}

TEST_F(TempFiles, ACreatedFileIsNewEmptyAndPrivate) {
    std::string name;
    std::FILE* file = CreateTempFile("temp_", nullptr, nullptr, name);
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    struct stat status {};
    ASSERT_EQ(::stat(name.c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 0);
    EXPECT_EQ(status.st_mode & 0777, 0600U);
    EXPECT_EQ(name.rfind(dir.Path() + "/temp_", 0), 0U) << name;
}
