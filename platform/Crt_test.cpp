/*
 * Checks the run-time shims: ASCII-only case folding in _stricmp, whole 64-bit sizes and ENOENT
 * from _stat64, and _localtime64's refusal of impossible times.
 */
#include "platform/Crt.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

TEST(Stricmp, IgnoresAsciiCaseOnly) {
    EXPECT_EQ(_stricmp("-OK", "-ok"), 0);
    EXPECT_EQ(_stricmp("-Ok", "-oK"), 0);
    EXPECT_NE(_stricmp("-ok", "-okay"), 0);
    // C4 and E4 differ only in the bit that separates ASCII cases, but they are not ASCII, so they
    // stay unequal.
    EXPECT_NE(_stricmp("\xC4", "\xE4"), 0);
    EXPECT_LT(_stricmp("-a", "-B"), 0);
}

TEST(Stat, GivesLargeSizesWholeAndNotFoundForAMissingPath) {
    TempDir dir;
    const std::string file = dir.WriteFile("f", "12345");
    struct _stat64 status {};
    ASSERT_EQ(_stat64(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 5);
    // A path below a regular file still fails with ENOENT.
    EXPECT_EQ(_stat64((file + "/below").c_str(), &status), -1);
    EXPECT_EQ(errno, ENOENT);

    const std::string big = dir.Path() + "/big";
    // 3 << 30 bytes is 3 GiB, more than a 32-bit signed size holds.
    std::filesystem::resize_file(dir.WriteFile("big", ""), 3ULL << 30);
    ASSERT_EQ(_stat64(big.c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 3LL << 30);
}

TEST(LocalTime, RefusesWhatCannotBeACalendarDate) {
    // 2^62 seconds lies far past any year a struct tm can hold.
    const __time64_t farAway = static_cast<__time64_t>(1) << 62;
    EXPECT_EQ(_localtime64(&farAway), nullptr);
    const __time64_t known = 1306411200; // 2011-05-26 12:00:00 UTC
    EXPECT_NE(_localtime64(&known), nullptr);
}
