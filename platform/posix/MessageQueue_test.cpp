/*
 * Tests that the message calls act as on a thread whose queue is always empty, and that the input
 * wait is a plain one-handle wait.
 */
#include "platform/MessageQueue.h"

#include <gtest/gtest.h>
#include <thread>

#include "platform/AfxThread.h"
#include "platform/Handles.h"
#include "platform/LastError.h"
#include "platform/Mutex.h"

// POSIX threads have no message queue.
TEST(MessageQueue, NothingIsEverWaitingAndThePumpEnds) {
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // The quit is not queued, so the peek after it still finds nothing.
    AfxPostQuitMessage(3);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(AfxPumpMessage());
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 1, 2, PM_REMOVE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(MessageQueue, TheInputWaitIsAPlainWait) {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &mutex, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    std::thread([mutex] {
        // The main thread holds the mutex from its first wait, so this thread is expected to time
        // out.
        EXPECT_EQ(MsgWaitForMultipleObjects(1, &mutex, FALSE, 10, QS_ALLINPUT), WAIT_TIMEOUT);
    }).join();
    EXPECT_TRUE(ReleaseMutex(mutex));
    // The count is rejected before the array is read, so passing one handle is enough.
    EXPECT_EQ(MsgWaitForMultipleObjects(2, &mutex, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(mutex);
}
