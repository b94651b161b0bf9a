/*
 * Tests the kernel mutex calls for recursive ownership, release only by the owner, timeouts and
 * mutual exclusion across threads. The Mutex fixture makes one unnamed mutex per test and closes
 * it when the fixture is destroyed. WaitOnOtherThread tries the mutex from a new thread, which
 * releases it again if it got it, so the helper never leaves the mutex owned.
 */
#include "platform/Mutex.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "platform/Handles.h"
#include "platform/LastError.h"

namespace {

class Mutex : public ::testing::Test {
  protected:
    ~Mutex() override { CloseHandle(mutex); }
    DWORD WaitOnOtherThread(DWORD milliseconds) {
        DWORD result = 0;
        std::thread([&] {
            result = WaitForSingleObject(mutex, milliseconds);
            if (result == WAIT_OBJECT_0)
                ReleaseMutex(mutex);
        }).join();
        return result;
    }
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
};

} // namespace

// Taken twice by this thread, the mutex needs two releases: after only one, another thread still
// times out.
TEST_F(Mutex, IsRecursiveForItsOwnerAndFreeOnlyAfterTheLastRelease) {
    ASSERT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
    ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitOnOtherThread(0), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitOnOtherThread(0), WAIT_OBJECT_0);
}

TEST_F(Mutex, OnlyItsOwnerCanReleaseIt) {
    // A mutex made with initialOwner FALSE has no owner, so even the thread that created it gets
    // ERROR_NOT_OWNER.
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
}

TEST_F(Mutex, TimesOutWhileAnotherThreadOwnsIt) {
    ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitOnOtherThread(20), WAIT_TIMEOUT);
    ReleaseMutex(mutex);
}

TEST(MutexThreads, SerialisesManyThreads) {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                WaitForSingleObject(mutex, INFINITE);
                ++counter;
                ReleaseMutex(mutex);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // 8 threads each add 1 500 times, so the total reaches 4000 only if no increment was lost to
    // two threads running at once.
    EXPECT_EQ(counter, 8 * 500);
    CloseHandle(mutex);
}
