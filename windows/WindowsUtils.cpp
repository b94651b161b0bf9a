/*
 * Provides a wait for a handle that keeps dispatching the thread's messages, and the lock class
 * and queue drain built on it. SingleLock::Lock picks either this wait or the plain system wait,
 * according to its pumpMessages flag. WaitForSingleObject repeats three steps: a zero-time poll of
 * the handle, a wait that wakes on the handle or on any input, and DrainMessageQueue. It also
 * tracks a deadline taken from the millisecond clock. DrainMessageQueue dispatches through
 * AfxPumpMessage and gives the thread object its OnIdle call.
 */
#include "windows/WindowsUtils.h"

#include <cstdint>

#include "platform/AfxThread.h"
#include "platform/Crt.h"
#include "platform/LastError.h"
#include "platform/MessageQueue.h"
#include "windows/WindowsUtils2.h"

namespace {

// Milliseconds since the epoch, as seconds × 1000 plus the millisecond part; it is used only to
// measure the deadline.
std::int64_t NowInMilliseconds() {
    struct __timeb64 now {};
    _ftime64(&now);
    return now.time * 1000 + now.millitm;
}

void ReportAbandoned() {
    ASSERT_FAILED("MsgWaitForMultipleObjects() abandoned!");
    TRACE("WaitForSingleObject: MsgWaitForMultipleObjects abandoned.\n");
}

} // namespace

namespace Windows {

bool SingleLock::Lock(DWORD timeout) {
    // A lock that is already acquired returns true without waiting again.
    if (m_bAcquired)
        return true;
    if (pumpMessages)
        m_bAcquired = Windows::WaitForSingleObject(m_hObject, timeout);
    else
        m_bAcquired = ::WaitForSingleObject(m_hObject, timeout) == WAIT_OBJECT_0;
    return m_bAcquired;
}

bool WaitForSingleObject(HANDLE h, DWORD timeout) {
    if (!IsValidHandle(h)) {
        Brix::AssertFailed("IsValidHandle(h)", __FILE__, __LINE__);
        return false;
    }
    // The deadline is fixed once, so messages arriving during the wait never extend it. With
    // INFINITE, remaining stays INFINITE and the deadline goes unused.
    const std::int64_t deadline = NowInMilliseconds() + timeout;
    DWORD remaining = timeout;
    int processed = 0;
    for (;;) {
        // An abandoned mutex is ours all the same: report it and keep it, so
        // that the caller releases it and other waiters are not stuck for ever.
        const DWORD first = ::WaitForSingleObject(h, 0);
        if (first == WAIT_OBJECT_0)
            return true;
        if (first == WAIT_ABANDONED_0) {
            ReportAbandoned();
            return true;
        }
        // The wait wakes on the handle or on any queued input. Input and time-outs both fall
        // through to the drain and the deadline check below.
        const DWORD result = MsgWaitForMultipleObjects(1, &h, FALSE, remaining, QS_ALLINPUT);
        if (result == WAIT_OBJECT_0) {
            TRACE("WaitForSingleObject: Processed [%d] windows messages.\n", processed);
            return true;
        }
        if (result == WAIT_ABANDONED_0) {
            ReportAbandoned();
            return true;
        }
        if (result == WAIT_FAILED) {
            const DWORD code = GetLastError();
            ASSERT_FAILED("MsgWaitForMultipleObjects() failed!");
            TRACE("WaitForSingleObject: MsgWaitForMultipleObjects failed: [%s]\n",
                  GetSystemErrorText(code, true).c_str());
            return false;
        }
        // The drain takes at most 10 messages, includes timers, and idles when the queue is quiet.
        // A -1 from a quit is not added to the count, and the wait goes on.
        const int drained = DrainMessageQueue(10, true, true);
        if (drained > 0)
            processed += drained;
        if (timeout != INFINITE) {
            const std::int64_t left = deadline - NowInMilliseconds();
            // For example, with a timeout of 20, if 15 ms have passed then 5 ms remain. Once less
            // than 1 ms is left, the wait gives up.
            if (left < 1)
                return false;
            remaining = static_cast<DWORD>(left);
        }
    }
}

} // namespace Windows

int DrainMessageQueue(int maxMessages, bool includeTimers, bool idleWhenQuiet) {
    int count = 0;
    MSG msg{};
    // PM_NOREMOVE only looks at the message, so AfxPumpMessage takes it. An early return or break
    // therefore leaves that message queued.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (AfxGetThread() == nullptr) {
            TRACE("DrainMessageQueue: No Afx thread: Got a Windows message.\n");
            return count;
        }
        if (msg.message == WM_TIMER && !includeTimers)
            break;
        // AfxPumpMessage returns false on a quit. The quit is posted again so that the thread's
        // own loop still sees it.
        if (!AfxPumpMessage()) {
            AfxPostQuitMessage(0);
            return -1;
        }
        ++count;
        if (maxMessages > 0 && count >= maxMessages)
            break;
    }
    CWinThread* thread = AfxGetThread();
    // The idle call is made only when five or fewer messages were dispatched, so a busy queue gets
    // none.
    if (count <= 5 && idleWhenQuiet && thread != nullptr)
        thread->OnIdle(0);
    return count;
}
