/*
 * Checks the mapping's life cycle on a small file, and checks that each failure to open leaves the
 * failing call's error and nothing open.
 */
#include "tool/MemMapFile.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "platform/LastError.h"
#include "tests/support/TempDir.h"

TEST(MemMapFile, MapsLocksAndReleases) {
    TempDir dir;
    const std::string name = dir.WriteFile("log", "hello\n");
    CMemMapFile mmf;
    ASSERT_TRUE(mmf.OpenAndMap(name.c_str(), 0, 0));
    const char* view = mmf.LockView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view, 6), "hello\n");
    EXPECT_EQ(mmf.LockView(), view) << "the guard mutex is recursive for its owner";
    std::thread([&mmf] { EXPECT_FALSE(mmf.Close()) << "only the owner gives it back"; }).join();
    // Two LockView holds mean that two Close calls succeed and a third fails, with nothing left to
    // give back.
    EXPECT_TRUE(mmf.Close());
    EXPECT_TRUE(mmf.Close());
    EXPECT_FALSE(mmf.Close());
    mmf.ReleaseAll();
    // The second ReleaseAll must find every member already reset.
    mmf.ReleaseAll();
    SetLastError(0);
    EXPECT_EQ(mmf.LockView(), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
}

TEST(MemMapFile, FailureKeepsTheFailingCallsError) {
    TempDir dir;
    const struct {
        std::string name;
        std::uint64_t length;
        DWORD error;
    } cases[] = {
        {dir.Path() + "/missing", 0, ERROR_FILE_NOT_FOUND},
        {dir.Path(), 0, ERROR_ACCESS_DENIED},
        {dir.WriteFile("empty", ""), 0, ERROR_FILE_INVALID},
    };
    // A directory fails at CreateFileA with access denied, and an empty file fails at the mapping
    // step.
    for (const auto& c : cases) {
        CMemMapFile mmf;
        EXPECT_FALSE(mmf.OpenAndMap(c.name.c_str(), 0, c.length)) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        EXPECT_EQ(mmf.LockView(), nullptr) << "nothing stays open";
    }
}
