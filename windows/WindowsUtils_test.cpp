/*
 * Tests the pumping wait, SingleLock and DrainMessageQueue on any platform. IdleCounter's idles
 * field counts idle calls, and Holder keeps a mutex owned until the test lets it go.
 */
#include "windows/WindowsUtils.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "platform/AfxThread.h"
#include "tests/support/MutexThreads.h"
#include "tests/support/TraceCapture.h"

namespace {

// The bracketed form in which the trace shows a failed assertion's expression.
std::string Expression(const std::string& text) {
    return "[ Expression = " + text + " ]";
}

} // namespace

// An empty queue dispatches nothing, and it gets the idle call only when idleWhenQuiet is set.
TEST(DrainMessageQueue, AQuietQueueGivesTheIdleCallOnlyWhenAsked) {
    IdleCounter thread;
    EXPECT_EQ(DrainMessageQueue(0, true, false), 0);
    EXPECT_EQ(thread.idles, 0);
    EXPECT_EQ(DrainMessageQueue(0, true, true), 0);
    EXPECT_EQ(thread.idles, 1);
}

// A free mutex is taken at the first zero-time poll. The successful Unlock shows that the wait
// owned it.
TEST(WaitForSingleObject, AFreeMutexIsTakenAtOnceWithoutATrace) {
    CMutex mutex;
    TraceCapture trace;
    EXPECT_TRUE(Windows::WaitForSingleObject(mutex.m_hObject, INFINITE));
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_EQ(trace.Text(), "");
}

// The drain runs on each pass, so at least one idle call comes before the 20 ms deadline ends the
// wait, and the time-out leaves no trace.
TEST(WaitForSingleObject, TimesOutAfterItsIdleCalls) {
    CMutex mutex;
    IdleCounter thread;
    Holder holder(mutex);
    TraceCapture trace;
    EXPECT_FALSE(Windows::WaitForSingleObject(mutex.m_hObject, 20));
    EXPECT_GE(thread.idles, 1);
    EXPECT_EQ(trace.Text(), "");
}

// The handle is cleared from the CMutex so that it is not closed a second time. The closed handle
// then fails the validity assertion.
TEST(WaitForSingleObject, ReportsAHandleThatIsNotValid) {
    CMutex mutex;
    HANDLE closed = mutex.m_hObject;
    CloseHandle(closed);
    mutex.m_hObject = nullptr;
    TraceCapture trace;
    EXPECT_FALSE(Windows::WaitForSingleObject(closed, INFINITE));
    EXPECT_NE(trace.Text().find(Expression("IsValidHandle(h)")), std::string::npos);
}

// In both modes a second thread cannot take the mutex while the lock is alive. After the scope
// ends, the destructor has released it and a new thread gets it.
TEST(SingleLock, HoldsTheObjectForItsLifetime) {
    CMutex mutex;
    for (const bool pump : {false, true}) {
        {
            Windows::SingleLock lock(&mutex, true, pump);
            EXPECT_TRUE(lock.IsLocked());
            std::thread([&] {
                Windows::SingleLock other(&mutex, false, pump);
                EXPECT_FALSE(other.Lock(0));
                EXPECT_FALSE(other.IsLocked());
            }).join();
        }
        std::thread([&] {
            EXPECT_TRUE(Windows::SingleLock(&mutex, true, pump).IsLocked());
        }).join();
    }
}

// Eight threads each take the lock 300 times around a plain int, so the total reaches 2400 only if
// the locks exclude each other.
TEST(SingleLockThreads, SerialisesPumpingWaiters) {
    CMutex mutex;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            IdleCounter thread;
            for (int i = 0; i < 300; ++i) {
                Windows::SingleLock lock(&mutex, true, true);
                ++counter;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 8 * 300);
}
