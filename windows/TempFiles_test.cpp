#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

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
    std::filesystem::remove(dir.Path());
    EXPECT_EQ(GetTempDirectory(), temp.Path() + "/");

    std::filesystem::remove(temp.Path());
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
    EXPECT_EQ(std::filesystem::file_size(name), 0U);
    EXPECT_EQ(std::filesystem::status(name).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(name.rfind(dir.Path() + "/temp_", 0), 0U) << name;
}
