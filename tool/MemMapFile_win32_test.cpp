// Windows refuses to cut short a file while it is mapped, so a view never loses
// its bytes; a view longer than the file is refused as access denied.

#include "tool/MemMapFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <system_error>

#include "platform/LastError.h"
#include "tests/support/TempDir.h"

TEST(MemMapFile, AMappedFileCannotBeCutShort) {
    TempDir dir;
    const std::string name = dir.WriteFile("log", std::string(1 << 16, 'x'));
    CMemMapFile mmf;
    ASSERT_TRUE(mmf.OpenAndMap(name.c_str(), 0, 0));
    const char* view = mmf.LockView();
    std::error_code refused;
    std::filesystem::resize_file(name, 0, refused);
    EXPECT_TRUE(refused);
    EXPECT_EQ(std::filesystem::file_size(name), 1U << 16);
    EXPECT_EQ(view[(1 << 16) - 1], 'x');
    EXPECT_TRUE(mmf.Close());
    mmf.ReleaseAll();
}

TEST(MemMapFile, AViewLongerThanTheFileIsRefused) {
    TempDir dir;
    CMemMapFile mmf;
    EXPECT_FALSE(mmf.OpenAndMap(dir.WriteFile("short", "abc").c_str(), 0, 4));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(mmf.LockView(), nullptr) << "nothing stays open";
}
