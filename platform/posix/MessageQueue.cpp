#include "platform/MessageQueue.h"

#include "platform/AfxThread.h"
#include "platform/LastError.h"
#include "platform/Mutex.h"
#include "platform/ProcessIds.h"
#include "platform/posix/Waitables.h"

namespace {

// The quit comes after every posted message, as on Windows.
bool Front(const Platform::ThreadState& thread, MSG& msg) {
    if (!thread.posted.empty()) {
        msg = thread.posted.front();
        return true;
    }
    if (!thread.quitPosted)
        return false;
    msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(thread.quitCode), 0};
    return true;
}

void PopFront(Platform::ThreadState& thread) {
    if (!thread.posted.empty())
        thread.posted.pop_front();
    else
        thread.quitPosted = false;
}

} // namespace

void Platform::TakeMessage(MSG& msg) {
    WaitLock lock = LockWaitables();
    ThreadState& self = CurrentThread();
    self.newInput = false;
    while (!Front(self, msg))
        WaitForChange(lock, INFINITE, std::chrono::steady_clock::now());
    PopFront(self);
}

void Platform::PostQuit(int exitCode) {
    WaitLock lock = LockWaitables();
    ThreadState& self = CurrentThread();
    self.quitPosted = true;
    self.quitCode = exitCode;
    self.newInput = true;
}

BOOL PeekMessageA(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    if (msg == nullptr || hWnd != nullptr || filterMin != 0 || filterMax != 0 ||
        (removeMsg & ~PM_REMOVE) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Platform::WaitLock lock = Platform::LockWaitables();
    Platform::ThreadState& self = Platform::CurrentThread();
    self.newInput = false;
    if (!Front(self, *msg))
        return FALSE;
    if (removeMsg == PM_REMOVE)
        PopFront(self);
    return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    Platform::WaitLock lock = Platform::LockWaitables();
    Platform::ThreadState* target = threadId == GetCurrentThreadId()
                                        ? &Platform::CurrentThread()
                                        : Platform::FindThread(threadId);
    if (target == nullptr) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    target->posted.push_back(MSG{nullptr, message, wParam, lParam});
    target->newInput = true;
    Platform::NotifyWaiters();
    return TRUE;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds, DWORD wakeMask) {
    if (count != 1 || handles == nullptr || waitAll || wakeMask != QS_ALLINPUT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    auto* object = Platform::LookUpHandle<Platform::MutexObject>(handles[0]);
    if (object == nullptr)
        return WAIT_FAILED;
    return Platform::WaitForMutex(*object, milliseconds, true);
}

BOOL AfxPumpMessage() {
    // Thread messages have no window to go to: taking one is dispatching it.
    MSG msg;
    Platform::TakeMessage(msg);
    return msg.message != WM_QUIT;
}

void AfxPostQuitMessage(int exitCode) {
    Platform::PostQuit(exitCode);
}
