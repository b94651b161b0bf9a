/*
 * Tests that a mutex stays taken after its owner thread ends, and that waits on bad handles fail
 * with ERROR_INVALID_HANDLE.
 */
#include "platform/Mutex.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "platform/Handles.h"
#include "platform/LastError.h"
#include "platform/MessageQueue.h"

// No thread that comes later owns it, even one that gets the ended thread's id.
TEST(MutexThreads, StaysTakenWhenItsOwnerEndsHoldingIt) {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    // The thread takes the mutex and ends without releasing it.
    std::thread([mutex] { EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0); }).join();
    EXPECT_EQ(WaitForSingleObject(mutex, 10), WAIT_TIMEOUT);
    std::vector<std::thread> later;
    // Twenty new threads each poll with a zero timeout; a thread that reuses an id must still not
    // count as owner.
    for (int i = 0; i < 20; ++i)
        later.emplace_back([mutex] { EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT); });
    for (std::thread& thread : later)
        thread.join();
    CloseHandle(mutex);
}

TEST(MutexWait, OnAHandleThatIsNoMutexFailsWithItsReason) {
    HANDLE closed = CreateMutexA(nullptr, FALSE, nullptr);
    CloseHandle(closed);
    // Null, a value never handed out, and a handle already closed.
    for (HANDLE handle : {HANDLE{nullptr}, reinterpret_cast<HANDLE>(0x10), closed}) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_FAILED) << handle;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << handle;
        SetLastError(ERROR_SUCCESS);
        // MsgWaitForMultipleObjects must fail the same way.
        EXPECT_EQ(MsgWaitForMultipleObjects(1, &handle, FALSE, 0, QS_ALLINPUT), WAIT_FAILED)
            << handle;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << handle;
    }
}
