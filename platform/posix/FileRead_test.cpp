#include "platform/FileRead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/Handles.h"
#include "platform/LastError.h"
#include "tests/support/TempDir.h"

// Here a file has no current position: every read says where it starts.
TEST(ReadFile, RefusesAReadWithoutAnOffset) {
    TempDir dir;
    HANDLE file = CreateFileA(dir.WriteFile("f", "0123").c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_TRUE(IsValidHandle(file));
    DWORD read = 0;
    char byte = 0;
    EXPECT_FALSE(ReadFile(file, &byte, 1, &read, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(file);
}

// Only a regular file has a size to walk; a pipe's bytes are no log's.
TEST(GetFileSizeEx, APipeMeasuresNothing) {
    TempDir dir;
    const std::string fifo = dir.Name("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    HANDLE file = CreateFileA(fifo.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_TRUE(IsValidHandle(file));
    LARGE_INTEGER size{};
    size.QuadPart = -1;
    EXPECT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 0);
    CloseHandle(file);
}
