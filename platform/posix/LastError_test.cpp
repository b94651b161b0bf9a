/*
 * Tests that every mapped error code has a message text, that the last error is kept per thread,
 * and that the message call fails with Windows codes.
 */
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

#include "platform/LastError.h"
#include "platform/MessageText.h"
#include "platform/posix/KernelObject.h"

TEST(LastError, EveryCodeTheLayerCanSetHasAText) {
    // Covers errno 0 through 199, so the unlisted values check the ERROR_GEN_FAILURE text too.
    for (int error = 0; error < 200; ++error) {
        const DWORD code = Platform::ErrnoToWinError(error);
        char text[1024];
        EXPECT_NE(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0, text, sizeof text,
                                 nullptr),
                  0u)
            << "errno " << error << " gives code " << code;
    }
}

TEST(LastError, IsKeptPerThread) {
    SetLastError(ERROR_ACCESS_DENIED);
    std::thread([] {
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        SetLastError(ERROR_INVALID_HANDLE);
    }).join();
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(MessageText, FailsWithTheWindowsCodes) {
    char text[8];
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 4242, 0, text, sizeof text, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, text,
                             sizeof text, nullptr),
              0u);
    // The access-denied text is 19 characters and needs 20 bytes with its null, more than the 8
    // given.
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}
