#pragma once
// Threads for the tests of the message-pumping wait: one that counts its idle
// calls, and one that owns a mutex until it is told to let it go.

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "platform/AfxSync.h"
#include "platform/AfxThread.h"

struct IdleCounter : CWinThread {
    BOOL OnIdle(LONG count) override {
        EXPECT_EQ(count, 0);
        ++idles;
        return FALSE;
    }
    std::atomic<int> idles{0};
};

class Holder {
  public:
    explicit Holder(CMutex& mutex)
        : thread([this, &mutex] {
              mutex.Lock();
              held = true;
              while (!release)
                  std::this_thread::yield();
              mutex.Unlock();
          }) {
        while (!held)
            std::this_thread::yield();
    }
    ~Holder() {
        release = true;
        thread.join();
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    std::atomic<bool> release{false};

  private:
    std::atomic<bool> held{false};
    std::thread thread;
};
