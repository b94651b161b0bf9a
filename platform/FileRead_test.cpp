/*
 * Tests the POSIX versions of the Windows file-reading calls from FileRead.h against the results
 * and last-error codes that Windows gives. OpenForReading and At wrap the usual arguments. The
 * table-driven tests set the last error before each call, so the value checked comes from that
 * call. The rename tests show that a handle keeps pointing at the file it opened even after a new
 * file takes its name. WillRead is checked never to touch the last error or a later read.
 */
#include "platform/FileRead.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#include "platform/Handles.h"
#include "platform/LastError.h"
#include "tests/support/TempDir.h"

namespace {

// Opens an existing file read-only. Unlike the rename tests' own handles, it is opened without
// FILE_SHARE_DELETE.
HANDLE OpenForReading(const std::string& name) {
    return CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Splits a 64-bit offset into its two 32-bit halves, e.g. 1<<32 gives Offset 0 and OffsetHigh 1.
OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return where;
}

} // namespace

TEST(CreateFileA, FailsWithTheWindowsReasons) {
    TempDir dir;
    const std::string file = dir.WriteFile("f", "x");
    // A missing file gives FILE_NOT_FOUND. A missing folder, or a plain file used as a folder,
    // gives PATH_NOT_FOUND. A directory gives ACCESS_DENIED, an empty name gives PATH_NOT_FOUND,
    // and a 5000-character name gives FILENAME_EXCED_RANGE.
    const struct {
        std::string name;
        DWORD error;
    } cases[] = {
        {dir.Path() + "/missing", ERROR_FILE_NOT_FOUND},
        {dir.Path() + "/missing/f", ERROR_PATH_NOT_FOUND},
        {file + "/below", ERROR_PATH_NOT_FOUND},
        {dir.Path(), ERROR_ACCESS_DENIED},
        {"", ERROR_PATH_NOT_FOUND},
        {std::string(5000, 'n'), ERROR_FILENAME_EXCED_RANGE},
    };
    for (const auto& c : cases) {
        // Cleared first, so a call that fails without setting an error cannot pass on a value left
        // over from before.
        SetLastError(0);
        EXPECT_EQ(OpenForReading(c.name), INVALID_HANDLE_VALUE) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
}

TEST(ReadFile, ReadsAtTheGivenOffsetAndStopsAtTheEnd) {
    TempDir dir;
    HANDLE file = OpenForReading(dir.WriteFile("f", "0123456789"));
    ASSERT_TRUE(IsValidHandle(file));
    // The file holds the ten bytes 0 to 9. Asking for 10 bytes at offset 8 succeeds with just the
    // 2 that are left. Offset 10 is the end and 1<<32 is far past it, and both fail with
    // ERROR_HANDLE_EOF; if OffsetHigh were ignored, the last case would read "0" instead.
    const struct {
        std::uint64_t offset;
        DWORD wanted;
        BOOL ok;
        std::string bytes;
        DWORD error;
    } cases[] = {
        {0, 4, TRUE, "0123", 0},
        {6, 4, TRUE, "6789", 0},
        {8, 10, TRUE, "89", 0},
        {10, 1, FALSE, "", ERROR_HANDLE_EOF},
        {std::uint64_t{1} << 32, 1, FALSE, "", ERROR_HANDLE_EOF},
    };
    for (const auto& c : cases) {
        std::string bytes(c.wanted, '?');
        // On failure the expected bytes are empty, which needs read to be set to 0: left at 99,
        // substr would return the whole buffer.
        DWORD read = 99;
        OVERLAPPED where = At(c.offset);
        SetLastError(0);
        EXPECT_EQ(ReadFile(file, bytes.data(), c.wanted, &read, &where), c.ok) << c.offset;
        EXPECT_EQ(bytes.substr(0, read), c.bytes) << c.offset;
        EXPECT_EQ(GetLastError(), c.error) << c.offset;
    }
    DWORD read = 0;
    char byte = 0;
    // The handle is closed first, so the read checks that a closed handle fails with
    // ERROR_INVALID_HANDLE.
    CloseHandle(file);
    OVERLAPPED where = At(0);
    EXPECT_FALSE(ReadFile(file, &byte, 1, &read, &where));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// A log rotated by a rename after it was opened is still measured as the file that is read.
TEST(GetFileSizeEx, MeasuresTheOpenFileNotTheFileNowUnderItsName) {
    TempDir dir;
    const std::string name = dir.WriteFile("app.log", "0123456789");
    HANDLE file = CreateFileA(name.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_TRUE(IsValidHandle(file));
    // The open handle survives the rename, then a new 3-byte app.log takes the name. The size must
    // still be the 10 of the renamed file.
    ASSERT_EQ(std::rename(name.c_str(), dir.Name("app.log.1").c_str()), 0);
    dir.WriteFile("app.log", "new");
    LARGE_INTEGER size{};
    EXPECT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 10);
    CloseHandle(file);
    SetLastError(0);
    EXPECT_FALSE(GetFileSizeEx(file, &size));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Which file a handle is open on stays with the handle when the name moves on.
TEST(GetFileInformationByHandle, TellsTheFileNotTheName) {
    TempDir dir;
    const std::string name = dir.WriteFile("app.log", "0123456789");
    const auto open = [](const std::string& path) {
        return CreateFileA(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE first = open(name);
    HANDLE same = open(name);
    ASSERT_EQ(std::rename(name.c_str(), dir.Name("app.log.1").c_str()), 0);
    dir.WriteFile("app.log", "new");
    HANDLE other = open(name);
    BY_HANDLE_FILE_INFORMATION a{}, b{}, c{};
    // first and same are two opens of one file, so all three fields match. other is the new
    // app.log on the same volume, so only its file index is compared.
    ASSERT_TRUE(GetFileInformationByHandle(first, &a) && GetFileInformationByHandle(same, &b) &&
                GetFileInformationByHandle(other, &c));
    EXPECT_TRUE(a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
                a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow);
    EXPECT_FALSE(a.nFileIndexHigh == c.nFileIndexHigh && a.nFileIndexLow == c.nFileIndexLow);
    for (HANDLE handle : {first, same, other})
        CloseHandle(handle);
}

// A hint is no read: whatever range or handle it is given, it reports nothing and changes
// nothing that the next read sees.
TEST(WillRead, NeverFailsAndLeavesTheReadsAlone) {
    TempDir dir;
    HANDLE file = OpenForReading(dir.WriteFile("f", "0123456789"));
    ASSERT_TRUE(IsValidHandle(file));
    HANDLE closed = OpenForReading(dir.Name("f"));
    CloseHandle(closed);
    // Offsets near 2^64 make offset plus size overflow. The cases cover that, along with empty and
    // past-the-end ranges and closed, null and invalid handles.
    const std::uint64_t most = ~std::uint64_t{0};
    const struct {
        HANDLE handle;
        std::uint64_t offset, size;
    } cases[] = {
        {file, 0, 10},
        {file, 4, 0},
        {file, 8, 100},
        {file, 0, most},
        {file, most, 1},
        {file, most - 1, 2},
        {file, std::uint64_t{1} << 62, 1 << 20},
        {closed, 0, 10},
        {nullptr, 0, 10},
        {INVALID_HANDLE_VALUE, 0, 10},
    };
    for (const auto& c : cases) {
        // 1234 is an arbitrary marker: WillRead must leave the last error untouched, even for a
        // bad handle.
        SetLastError(1234);
        Platform::WillRead(c.handle, c.offset, c.size);
        EXPECT_EQ(GetLastError(), 1234u) << c.offset << " " << c.size;
        std::string bytes(4, '?');
        DWORD read = 0;
        // After each hint, a read at offset 6 must still return 6789, so a hint moves no position
        // and changes no data.
        OVERLAPPED where = At(6);
        EXPECT_TRUE(ReadFile(file, bytes.data(), 4, &read, &where));
        EXPECT_EQ(bytes.substr(0, read), "6789");
    }
    CloseHandle(file);
}
