#pragma once
// Waiting for a synchronisation object while the thread's messages keep flowing.

#include <cstddef>

#include "base/Diagnostics.h"
#include "platform/AfxSync.h"
#include "platform/Handles.h"

namespace Windows {

// Waits for the object's handle, pumping messages when pumpMessages is set;
// releases it when the lock ends.
class SingleLock : public CSingleLock {
  public:
    SingleLock(CSyncObject* pObject, bool lockNow, bool pumpMessages)
        : CSingleLock(pObject, FALSE), pumpMessages(pumpMessages) {
        ASSERT(pObject != NULL && IsValidHandle(pObject->m_hObject));
        if (lockNow)
            Lock(INFINITE);
    }
    virtual ~SingleLock() {
        if (m_bAcquired)
            Unlock();
    }
    virtual bool Lock(DWORD timeout);
    virtual bool IsLocked() const { return m_bAcquired != FALSE; }

  private:
    bool pumpMessages;
};

// True once the handle is acquired (an abandoned mutex counts, after a report);
// false on time-out, failure or an invalid handle. Messages that arrive while
// waiting are drained.
bool WaitForSingleObject(HANDLE h, DWORD timeout);

} // namespace Windows

// Dispatches the thread's waiting messages, at most maxMessages when it is
// positive, stopping at a timer message unless includeTimers. Returns how many
// were dispatched, or -1 when a quit was met (it is posted again). A thread
// object is given its idle call when at most five came and idleWhenQuiet.
int DrainMessageQueue(int maxMessages, bool includeTimers, bool idleWhenQuiet);
