/*
 * Checks that AfxGetThread returns a CWinThread only on the thread that built it and only until it
 * is destroyed. Other threads, and the same thread afterwards, get null.
 */
#include "platform/MessageQueue.h"

#include <gtest/gtest.h>
#include <thread>

#include "platform/AfxThread.h"

TEST(ThreadObject, IsTheConstructingThreadsUntilItEnds) {
    EXPECT_EQ(AfxGetThread(), nullptr);
    {
        CWinThread thread;
        EXPECT_EQ(AfxGetThread(), &thread);
        std::thread([] { EXPECT_EQ(AfxGetThread(), nullptr); }).join();
    }
    EXPECT_EQ(AfxGetThread(), nullptr);
}
