// The message-pumping wait with the system's own message queue: messages that
// are posted while a thread waits reach their window, and the wait still gets
// its object.

#include "windows/WindowsUtils.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "platform/AfxThread.h"
#include "platform/Win32.h"
#include "tests/support/CaseName.h"
#include "tests/support/MutexThreads.h"
#include "tests/support/TraceCapture.h"

namespace {

// The number of WM_USER messages that reached CountingProcedure. It is atomic because the posting
// thread reads it while the waiting thread increments it.
std::atomic<int> delivered{0};

// Counts WM_USER and leaves every other message to the default handling.
LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        ++delivered;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A window that only receives messages, owned by the thread that makes it.
class MessageWindow {
  public:
    // The result of RegisterClassA is not checked, so a class registered by an earlier test is
    // reused. HWND_MESSAGE makes the window message-only. delivered is reset so that each test
    // counts from zero.
    MessageWindow() {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = CountingProcedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "QuilloryTestWindow";
        RegisterClassA(&windowClass);
        handle = CreateWindowExA(0, "QuilloryTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        delivered = 0;
    }
    ~MessageWindow() { DestroyWindow(handle); }
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    HWND handle;
};

// Posts to the calling thread without a window, so the message is dispatched but reaches no
// procedure.
void Post(UINT message) {
    PostThreadMessageA(GetCurrentThreadId(), message, 0, 0);
}

// The first waiting message, left in place, or 0 when the queue is empty.
UINT Waiting() {
    MSG msg{};
    return PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) ? msg.message : 0;
}

// Removes and counts every waiting message, which empties the queue for later checks and tests.
int Remaining() {
    int count = 0;
    for (MSG msg{}; PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);)
        ++count;
    return count;
}

} // namespace

TEST(PumpingWait, MessagesPostedWhileItWaitsReachTheirWindowAndTheMutexComesAfter) {
    MessageWindow window;
    ASSERT_NE(window.handle, nullptr);
    IdleCounter thread;
    CMutex mutex;
    Holder holder(mutex);
    // Each message is posted only once the one before was dispatched and the
    // thread went idle after it, so all of them come while the thread waits and
    // no two are pumped together. A wait that never idles gives up in time.
    std::thread poster([&] {
        // The start time caps each step at 10 s, so a wait that never idles cannot hang the
        // poster.
        const DWORD started = GetTickCount();
        for (int i = 0; i < 3; ++i) {
            const int idlesBefore = thread.idles;
            PostMessageA(window.handle, WM_USER, 0, 0);
            // Each step waits until message i has been delivered and the idle count has passed its
            // value from before the post.
            while ((delivered <= i || thread.idles <= idlesBefore) &&
                   GetTickCount() - started < 10000)
                std::this_thread::yield();
        }
        // Setting release lets the holder give up the mutex, which the wait is expected to get.
        holder.release = true;
    });
    EXPECT_TRUE(Windows::WaitForSingleObject(mutex.m_hObject, INFINITE));
    poster.join();
    EXPECT_EQ(delivered, 3);
    EXPECT_GE(thread.idles, 3);
    // All three messages were dispatched during the wait, so none is left afterwards.
    EXPECT_EQ(Remaining(), 0);
    mutex.Unlock();
}

// Messages every 5 ms must not extend the wait. A 100 ms timeout is checked against 90 ms to allow
// for the coarse tick clock.
TEST(PumpingWait, TimesOutWhileMessagesKeepComing) {
    MessageWindow window;
    IdleCounter thread;
    CMutex mutex;
    Holder holder(mutex);
    std::atomic<bool> done{false};
    std::thread poster([&] {
        while (!done) {
            PostMessageA(window.handle, WM_USER, 0, 0);
            Sleep(5);
        }
    });
    const DWORD started = GetTickCount();
    EXPECT_FALSE(Windows::WaitForSingleObject(mutex.m_hObject, 100));
    EXPECT_GE(GetTickCount() - started, 90u);
    done = true;
    poster.join();
    EXPECT_GT(delivered, 0);
    // Removes the leftover posts so they cannot reach later tests.
    Remaining();
}

// The quit is put back each time the wait meets it, for the thread's own loop
// to end on once the wait is over.
TEST(PumpingWait, AQuitThatComesWhileItWaitsStaysPosted) {
    IdleCounter thread;
    CMutex mutex;
    Holder holder(mutex);
    const DWORD waiter = GetCurrentThreadId();
    MSG msg{};
    // The peek gives this thread a message queue before the other thread posts to it. A thread
    // without a queue cannot receive thread messages.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    std::thread poster([&] {
        // The drain meets this quit, returns -1 and posts it again, so the wait keeps waiting
        // until the mutex is released.
        PostThreadMessageA(waiter, WM_QUIT, 7, 0);
        Sleep(50);
        holder.release = true;
    });
    EXPECT_TRUE(Windows::WaitForSingleObject(mutex.m_hObject, INFINITE));
    poster.join();
    // After the wait, the quit is still waiting to be removed.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    mutex.Unlock();
}

TEST(PumpingWait, AMutexAbandonedByItsOwnerIsReportedAndOwned) {
    CMutex mutex;
    // The other thread ends while it still owns the mutex, which leaves it abandoned.
    std::thread([&] { mutex.Lock(); }).join();
    TraceCapture trace;
    EXPECT_TRUE(Windows::WaitForSingleObject(mutex.m_hObject, INFINITE));
    EXPECT_NE(trace.Text().find("WaitForSingleObject: MsgWaitForMultipleObjects abandoned.\n"),
              std::string::npos)
        << trace.Text();
    EXPECT_TRUE(mutex.Unlock());
    // The second Unlock fails, which shows that the abandoned wait gave exactly one ownership.
    EXPECT_FALSE(mutex.Unlock());
}

// One drain scenario. It lists the messages posted in order, the three arguments, the expected
// return, how many messages stay queued, and how many idle calls are made.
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

// Posts the messages to the thread, drains once, then counts what is left by removing it.
TEST_P(Drain, CountsWhatItDispatchesAndIdlesWhenQuiet) {
    const DrainCase& c = GetParam();
    IdleCounter thread;
    for (UINT message : c.posted)
        Post(message);
    EXPECT_EQ(DrainMessageQueue(c.maxMessages, c.includeTimers, c.idleWhenQuiet), c.dispatched);
    EXPECT_EQ(Remaining(), c.left);
    EXPECT_EQ(thread.idles, c.idles);
}

// Short aliases that keep the rows of the table readable.
const UINT U = WM_USER;
const UINT T = WM_TIMER;

// In "stopping at a timer", U U T U without timers dispatches 2 and stops at T, which the peek
// left queued, so 2 remain. The count of 2 is at most five, so the idle call is made. In "up to
// the limit", 10 of 12 are dispatched and 2 remain, with no idle call because 10 is more than
// five.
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

// The user message is dispatched first. The quit then makes the drain return -1 before the idle
// check, and the posted-again quit is the only message left.
TEST(DrainMessageQueue, AQuitEndsItAndStaysPosted) {
    IdleCounter thread;
    Post(WM_USER);
    AfxPostQuitMessage(7);
    EXPECT_EQ(DrainMessageQueue(0, true, true), -1);
    EXPECT_EQ(Waiting(), static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(Remaining(), 1);
    EXPECT_EQ(thread.idles, 0);
}

// Without IdleCounter there is no thread object, so the drain traces and returns 0 with the peeked
// message still queued.
TEST(DrainMessageQueue, WithoutAThreadObjectItLeavesTheMessage) {
    Post(WM_USER);
    TraceCapture trace;
    EXPECT_EQ(DrainMessageQueue(0, true, true), 0);
    EXPECT_EQ(trace.Text(), "DrainMessageQueue: No Afx thread: Got a Windows message.\n");
    EXPECT_EQ(Remaining(), 1);
}

// A message is posted before each lock, so the waits often run with input queued. Remaining clears
// what is left at the end of each thread.
TEST(SingleLockThreads, SerialisesWaitersWhileMessagesCome) {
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
            Remaining();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 8 * 300);
}
