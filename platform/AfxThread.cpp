/*
 * A thread-local pointer holds each thread's current CWinThread; a constructor saves and replaces
 * it, and destruction restores the saved one while this object is still current.
 */
#include "platform/AfxThread.h"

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
