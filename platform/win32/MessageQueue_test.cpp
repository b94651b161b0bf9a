// The thread message queue of the system, with the pump of our own.

#include "platform/MessageQueue.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "platform/AfxThread.h"
#include "platform/Handles.h"
#include "platform/LastError.h"
#include "platform/Mutex.h"
#include "platform/ProcessIds.h"

namespace {

UINT Peek(UINT remove) {
    MSG msg{};
    // Gives the message's code, or 0 when nothing is waiting; PM_NOREMOVE leaves the message in
    // the queue.
    return PeekMessageA(&msg, nullptr, 0, 0, remove) ? msg.message : 0;
}

// Leaves the calling thread's queue empty for the next test.
void Drain() {
    while (Peek(PM_REMOVE) != 0) {
    }
}

class MessageQueue : public ::testing::Test {
  protected:
    // Draining in the destructor keeps messages left by a failed test from reaching the next test.
    ~MessageQueue() override { Drain(); }
};

} // namespace

TEST_F(MessageQueue, PeekingLeavesTheMessageAndQuitComesLast) {
    // The quit is posted before WM_USER, yet WM_QUIT is delivered only when no other message is
    // waiting, so WM_USER is seen first.
    AfxPostQuitMessage(3);
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0));
    EXPECT_EQ(Peek(PM_NOREMOVE), WM_USER);
    EXPECT_EQ(Peek(PM_REMOVE), WM_USER);
    MSG quit{};
    ASSERT_TRUE(PeekMessageA(&quit, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(quit.message, WM_QUIT);
    // The exit code travels in the quit's wParam.
    EXPECT_EQ(quit.wParam, 3U);
    EXPECT_EQ(Peek(PM_REMOVE), 0U);
}

TEST_F(MessageQueue, ThePumpReportsAQuit) {
    PostThreadMessageA(GetCurrentThreadId(), WM_TIMER, 0, 0);
    AfxPostQuitMessage(0);
    // The first pump dispatches WM_TIMER and returns TRUE; the second meets WM_QUIT and returns
    // FALSE.
    EXPECT_TRUE(AfxPumpMessage());
    EXPECT_FALSE(AfxPumpMessage());
}

TEST(MessageQueueThreads, AWaitIsWokenByAMessageFromAnotherThread) {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    // Peeking creates this thread's message queue before the other thread posts to it; posting to
    // a thread without a queue fails.
    Peek(PM_NOREMOVE);
    const DWORD waiter = GetCurrentThreadId();
    std::atomic<bool> held{false};
    std::atomic<bool> woken{false};
    std::thread poster([&] {
        WaitForSingleObject(mutex, INFINITE);
        held = true;
        PostThreadMessageA(waiter, WM_USER, 0, 0);
        while (!woken)
            std::this_thread::yield();
        // The poster holds the mutex until the waiter has returned, so the wait can end only
        // through the message.
        ReleaseMutex(mutex);
    });
    while (!held)
        std::this_thread::yield();
    // WAIT_OBJECT_0 + 1, one past the single handle, means that input arrived rather than that the
    // mutex was acquired.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &mutex, FALSE, INFINITE, QS_ALLINPUT),
              WAIT_OBJECT_0 + 1);
    woken = true;
    poster.join();
    Drain();
    CloseHandle(mutex);
}
