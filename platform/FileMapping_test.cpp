#include "platform/FileMapping.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "platform/Handles.h"
#include "platform/LastError.h"
#include "tests/support/TempDir.h"

namespace {

HANDLE OpenForReading(const std::string& name) {
    return CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

TEST(CreateFileA, FailsWithTheWindowsReasons) {
    TempDir dir;
    const std::string file = dir.WriteFile("f", "x");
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
        SetLastError(0);
        EXPECT_EQ(OpenForReading(c.name), INVALID_HANDLE_VALUE) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
}

TEST(FileMapping, MapsAndReadsAFile) {
    TempDir dir;
    const std::string content = "line one\nline two\n";
    HANDLE file = OpenForReading(dir.WriteFile("f", content));
    ASSERT_TRUE(IsValidHandle(file));
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(view), content.size()), content);
    EXPECT_TRUE(FlushViewOfFile(view, 0));
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(IsValidHandle(file));
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(FileMapping, RefusesWhatDoesNotFitTheFile) {
    TempDir dir;
    HANDLE empty = OpenForReading(dir.WriteFile("empty", ""));
    EXPECT_EQ(CreateFileMappingA(empty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    CloseHandle(empty);

    HANDLE file = OpenForReading(dir.WriteFile("f", "12345"));
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 6), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    EXPECT_EQ(MapViewOfFile(file, FILE_MAP_READ, 0, 0, 0), nullptr) << "a file is not a mapping";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(CreateFileMappingA(reinterpret_cast<HANDLE>(0x10), nullptr, PAGE_READONLY, 0, 0,
                                 nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(mapping);
    CloseHandle(file);
}

TEST(FileMapping, TruncatedFileReadsAsShortZeroLinesInsteadOfKilling) {
    TempDir dir;
    const std::size_t size = 3 << 20;
    const std::string name = dir.WriteFile("f", std::string(size, 'a'));
    HANDLE file = OpenForReading(name);
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    const char* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(::truncate(name.c_str(), 4096), 0);
    EXPECT_EQ(view[100], 'a');
    EXPECT_EQ(view[size - 2], '\n') << "each mebibyte of lost bytes ends in a line end";
    EXPECT_EQ(view[size - 1], '\0');
    EXPECT_EQ(view[(2 << 20) - 2], '\n');
    EXPECT_EQ(view[5000], '\0');
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    CloseHandle(file);
}

TEST(FileMapping, BytesAppendedAfterMappingStayOutOfTheView) {
    TempDir dir;
    const std::string name = dir.WriteFile("f", "Started\n");
    HANDLE file = OpenForReading(name);
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    const char* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    std::FILE* writer = std::fopen(name.c_str(), "ab");
    std::fputs("Fatal\n", writer);
    std::fclose(writer);
    EXPECT_EQ(std::string(view, 14), std::string("Started\n\0\0\0\0\0\0", 14));
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    CloseHandle(file);
}
