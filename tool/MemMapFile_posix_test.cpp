// A file that is mapped can still be cut short by another program here; a view
// longer than the file is refused as an invalid file.

#include "tool/MemMapFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "platform/LastError.h"
#include "tests/support/TempDir.h"

TEST(MemMapFile, CloseReportsAFileCutShortUnderTheView) {
    TempDir dir;
    const std::string name = dir.WriteFile("log", std::string(1 << 16, 'x'));
    CMemMapFile mmf;
    ASSERT_TRUE(mmf.OpenAndMap(name.c_str(), 0, 0));
    const char* view = mmf.LockView();
    std::filesystem::resize_file(name, 0);
    EXPECT_EQ(view[(1 << 16) - 1], '\0');
    SetLastError(0);
    EXPECT_FALSE(mmf.Close());
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    EXPECT_EQ(mmf.LockView(), view) << "the guard mutex was given back all the same";
    mmf.ReleaseAll();
}

TEST(MemMapFile, AViewLongerThanTheFileIsAnInvalidFile) {
    TempDir dir;
    CMemMapFile mmf;
    EXPECT_FALSE(mmf.OpenAndMap(dir.WriteFile("short", "abc").c_str(), 0, 4));
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    EXPECT_EQ(mmf.LockView(), nullptr) << "nothing stays open";
}
