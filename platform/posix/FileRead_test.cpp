#include "platform/FileRead.h"

#include <gtest/gtest.h>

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
