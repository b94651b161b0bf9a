#include "windows/WindowsUtils.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "platform/AfxThread.h"
#include "platform/FileRead.h"
#include "platform/MessageQueue.h"
#include "platform/ProcessIds.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"

namespace {

struct IdleCounter : CWinThread {
    BOOL OnIdle(LONG count) override {
        EXPECT_EQ(count, 0);
        ++idles;
        return FALSE;
    }
    std::atomic<int> idles{0};
};

void Post(UINT message) {
    PostThreadMessageA(GetCurrentThreadId(), message, 0, 0);
}

UINT Waiting() {
    MSG msg{};
    return PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) ? msg.message : 0;
}

int Remaining() {
    int count = 0;
    for (MSG msg{}; PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);)
        ++count;
    return count;
}

// Whether the thread sleeps, as it does only inside a wait here.
bool Sleeping(DWORD threadId) {
    std::ifstream stat("/proc/self/task/" + std::to_string(threadId) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)),
                           std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    return end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'S';
}

// Owns a mutex on its own thread until told to let it go.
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
    std::atomic<bool> release{false};

  private:
    std::atomic<bool> held{false};
    std::thread thread;
};

std::string Expression(const std::string& text) {
    return "[ Expression = " + text + " ]";
}

} // namespace

struct DrainCase {
    const char* title;
    std::vector<UINT> posted;
    int maxMessages;
    bool includeTimers;
    bool idleWhenQuiet;
    int dispatched;
    int left;
    int idles;
};

void PrintTo(const DrainCase& c, std::ostream* out) {
    *out << c.title;
}

class Drain : public ::testing::TestWithParam<DrainCase> {};

TEST_P(Drain, CountsWhatItDispatchesAndIdlesWhenQuiet) {
    const DrainCase& c = GetParam();
    IdleCounter thread;
    for (UINT message : c.posted)
        Post(message);
    EXPECT_EQ(DrainMessageQueue(c.maxMessages, c.includeTimers, c.idleWhenQuiet), c.dispatched);
    EXPECT_EQ(Remaining(), c.left);
    EXPECT_EQ(thread.idles, c.idles);
}

const UINT U = WM_USER;
const UINT T = WM_TIMER;

INSTANTIATE_TEST_SUITE_P(
    Cases, Drain,
    ::testing::Values(DrainCase{"an empty queue", {}, 0, true, true, 0, 0, 1},
                      DrainCase{"a few messages", {U, U, U}, 0, true, true, 3, 0, 1},
                      DrainCase{"five without idling", {U, U, U, U, U}, 0, true, false, 5, 0, 0},
                      DrainCase{"six are not quiet", {U, U, U, U, U, U}, 0, true, true, 6, 0, 0},
                      DrainCase{"up to the limit", std::vector<UINT>(12, U), 10, true, true, 10, 2,
                                0},
                      DrainCase{"a limit of zero or less is none", std::vector<UINT>(12, U), -1,
                                true, true, 12, 0, 0},
                      DrainCase{"stopping at a timer", {U, U, T, U}, 0, false, true, 2, 2, 1},
                      DrainCase{"taking timers too", {U, U, T, U}, 0, true, true, 4, 0, 1}),
    [](const auto& info) { return CaseName(info.param.title); });

TEST(DrainMessageQueue, AQuitEndsItAndStaysPosted) {
    IdleCounter thread;
    Post(WM_USER);
    AfxPostQuitMessage(7);
    EXPECT_EQ(DrainMessageQueue(0, true, true), -1);
    EXPECT_EQ(Waiting(), static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(Remaining(), 1);
    EXPECT_EQ(thread.idles, 0);
}

TEST(DrainMessageQueue, WithoutAThreadObjectItLeavesTheMessage) {
    Post(WM_USER);
    TraceCapture trace;
    EXPECT_EQ(DrainMessageQueue(0, true, true), 0);
    EXPECT_EQ(trace.Text(), "DrainMessageQueue: No Afx thread: Got a Windows message.\n");
    EXPECT_EQ(Remaining(), 1);
}

TEST(WaitForSingleObject, AFreeMutexIsTakenAtOnceWithoutATrace) {
    CMutex mutex;
    TraceCapture trace;
    EXPECT_TRUE(Windows::WaitForSingleObject(mutex.m_hObject, INFINITE));
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_EQ(trace.Text(), "");
}

TEST(WaitForSingleObject, DrainsWhileWaitingAndCountsTheMessagesWhenItGetsTheMutex) {
    CMutex mutex;
    IdleCounter thread;
    const DWORD waiter = GetCurrentThreadId();
    Holder holder(mutex);
    // Let go only once the waiter sleeps in its wait, so that the wait, not a
    // first quick try, gets the mutex.
    std::thread releaser([&] {
        while (thread.idles == 0 || !Sleeping(waiter))
            std::this_thread::yield();
        holder.release = true;
    });
    Post(WM_USER);
    Post(WM_USER);
    Post(WM_USER);
    TraceCapture trace;
    EXPECT_TRUE(Windows::WaitForSingleObject(mutex.m_hObject, INFINITE));
    releaser.join();
    EXPECT_EQ(trace.Text(), "WaitForSingleObject: Processed [3] windows messages.\n");
    EXPECT_EQ(Remaining(), 0);
    mutex.Unlock();
}

TEST(WaitForSingleObject, TimesOutAfterDrainingWhatCame) {
    CMutex mutex;
    IdleCounter thread;
    Holder holder(mutex);
    Post(WM_USER);
    TraceCapture trace;
    EXPECT_FALSE(Windows::WaitForSingleObject(mutex.m_hObject, 20));
    EXPECT_EQ(Remaining(), 0);
    EXPECT_GE(thread.idles, 1);
    EXPECT_EQ(trace.Text(), "");
}

TEST(WaitForSingleObject, AnAbandonedMutexIsReportedAndOwned) {
    CMutex mutex;
    std::thread([&] { mutex.Lock(); }).join();
    TraceCapture trace;
    EXPECT_TRUE(Windows::WaitForSingleObject(mutex.m_hObject, INFINITE));
    EXPECT_NE(trace.Text().find(Expression("\"MsgWaitForMultipleObjects() abandoned!\"")),
              std::string::npos);
    EXPECT_NE(trace.Text().find("WaitForSingleObject: MsgWaitForMultipleObjects abandoned.\n"),
              std::string::npos);
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_FALSE(mutex.Unlock());
}

TEST(WaitForSingleObject, FailsOnHandlesItCannotWaitFor) {
    TempDir dir;
    HANDLE file = CreateFileA(dir.WriteFile("f", "x").c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    TraceCapture trace;
    EXPECT_FALSE(Windows::WaitForSingleObject(file, INFINITE));
    EXPECT_NE(trace.Text().find("WaitForSingleObject: MsgWaitForMultipleObjects failed: [The "
                                "handle is not valid]\n"),
              std::string::npos)
        << trace.Text();
    CloseHandle(file);

    TraceCapture invalid;
    EXPECT_FALSE(Windows::WaitForSingleObject(file, INFINITE));
    EXPECT_NE(invalid.Text().find(Expression("IsValidHandle(h)")), std::string::npos);
}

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

TEST(SingleLock, ReportsAnObjectWithoutAHandle) {
    CMutex unnamed(FALSE, "names are not supported");
    TraceCapture trace;
    Windows::SingleLock lock(&unnamed, true, false);
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_NE(trace.Text().find(Expression("pObject != NULL && IsValidHandle(pObject->m_hObject)")),
              std::string::npos);
}

TEST(SingleLockThreads, SerialisesPumpingWaiters) {
    CMutex mutex;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            IdleCounter thread;
            for (int i = 0; i < 300; ++i) {
                Post(WM_USER);
                Windows::SingleLock lock(&mutex, true, true);
                ++counter;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 8 * 300);
}
