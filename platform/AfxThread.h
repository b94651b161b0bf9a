#pragma once
// The application framework's thread object and message pump.

#include "platform/Types.h"

// A thread object belongs to the thread that constructs it,
// and is that thread's current object until it is destroyed.
class CWinThread {
  public:
    CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;
    virtual ~CWinThread();
    // Called when the queue has gone quiet; returns whether more idle work remains.
    virtual BOOL OnIdle(LONG count);

  private:
    CWinThread* previous;
};

// The calling thread's object, or null.
CWinThread* AfxGetThread();
// Takes one message, waiting for it when the queue is empty, and dispatches
// it; FALSE when the message was a quit, or when the thread has no queue.
BOOL AfxPumpMessage();
void AfxPostQuitMessage(int exitCode);
