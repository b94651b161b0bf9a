#include "platform/AfxThread.h"

#include "platform/MessageQueue.h"
#include "platform/posix/Waitables.h"

namespace {
thread_local CWinThread* currentThread = nullptr;
}

CWinThread::CWinThread() : previous(currentThread) {
    currentThread = this;
}

CWinThread::~CWinThread() {
    if (currentThread == this)
        currentThread = previous;
}

BOOL CWinThread::OnIdle(LONG /*count*/) {
    return FALSE;
}

CWinThread* AfxGetThread() {
    return currentThread;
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
