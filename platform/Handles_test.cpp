/*
 * Checks that the value of a closed handle is not given out again to any of the next 100 mutexes.
 * IsValidHandle and CloseHandle go on rejecting it, while each new handle closes without error.
 */
#include "platform/Handles.h"

#include <gtest/gtest.h>
#include <vector>

#include "platform/Mutex.h"

TEST(Handles, AClosedHandleStaysInvalidWhileNewObjectsAreMade) {
    HANDLE closed = CreateMutexA(nullptr, FALSE, nullptr);
    ASSERT_TRUE(IsValidHandle(closed));
    ASSERT_TRUE(CloseHandle(closed));
    std::vector<HANDLE> made;
    for (int i = 0; i < 100; ++i) {
        made.push_back(CreateMutexA(nullptr, FALSE, nullptr));
        EXPECT_NE(made.back(), closed);
    }
    EXPECT_FALSE(IsValidHandle(closed));
    EXPECT_FALSE(CloseHandle(closed));
    for (HANDLE handle : made)
        EXPECT_TRUE(CloseHandle(handle));
}
