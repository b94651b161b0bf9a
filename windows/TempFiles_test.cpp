/*
 * Tests GetTempDirectory, MakeTempFileName and CreateTempFile with TMP pointing at a fresh
 * directory for each test, so the cached directory and the start of each name can be predicted.
 * IsNumbered checks the shape of a name, not its random digits.
 */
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
    // Declared after dir, so TMP names a directory that already exists.
    ScopedEnv tmp{"TMP", dir.Path()};
};

// True when name is start, digits of the given count, then end.
bool IsNumbered(const std::string& name, const std::string& start, const std::string& digits,
                const std::string& end) {
    // The size check runs first so that the substr length cannot underflow; with start "/t/temp_"
    // and digits "5", "/t/temp_12345" matches and "/t/temp_1234" does not.
    return name.size() >= start.size() + end.size() && name.rfind(start, 0) == 0 &&
           name.compare(name.size() - end.size(), end.size(), end) == 0 &&
           std::regex_match(name.substr(start.size(), name.size() - start.size() - end.size()),
                            std::regex("[0-9]{" + digits + "}"));
}

} // namespace

TEST_F(TempFiles, TheDirectoryComesFromTmpThenTemp) {
    EXPECT_EQ(GetTempDirectory(), dir.Name(""));

    // The second directory is a sibling under the same parent.
    const std::string base = std::filesystem::path(dir.Path()).parent_path().string();
    TempDir temp(base);
    ScopedEnv noTmp("TMP", dir.Path() + "/not-a-directory");
    ScopedEnv tempSet("TEMP", temp.Name(""));
    // The cached directory still exists, so it is kept.
    EXPECT_EQ(GetTempDirectory(), dir.Name(""));
    // With the cached directory gone, the search runs again; TMP no longer names a directory, so
    // TEMP is chosen.
    std::filesystem::remove(dir.Path());
    EXPECT_EQ(GetTempDirectory(), temp.Name(""));
}

TEST_F(TempFiles, NamesAreTheDirectoryThePrefixFiveDigitsAndTheSuffix) {
    const std::string name = MakeTempFileName("temp_", nullptr, nullptr);
    EXPECT_TRUE(IsNumbered(name, dir.Name("temp_"), "5", "")) << name;
    // An empty directory string counts as no directory, and an empty suffix adds nothing.
    const std::string fromEmpty = MakeTempFileName("temp_", "", "");
    EXPECT_TRUE(IsNumbered(fromEmpty, dir.Name("temp_"), "5", "")) << fromEmpty;

    TempDir other;
    const std::string inOther = MakeTempFileName("log", other.Path().c_str(), ".tmp");
    EXPECT_TRUE(IsNumbered(inOther, other.Name("log"), "5", ".tmp")) << inOther;
}

TEST_F(TempFiles, ACreatedFileIsNewAndEmpty) {
    std::string name;
    std::FILE* file = CreateTempFile("temp_", nullptr, nullptr, name);
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(std::filesystem::file_size(name), 0U);
    EXPECT_TRUE(IsNumbered(name, dir.Name("temp_"), "5", "")) << name;
}
