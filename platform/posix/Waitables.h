#pragma once
// What threads wait for: mutexes and each thread's message queue. They share
// one lock and one signal, so that a thread can wait for a mutex and for its
// own queue at once.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/MessageQueue.h"
#include "platform/posix/KernelObject.h"

namespace Platform {

struct ThreadState;

struct MutexObject : KernelObject {
    ~MutexObject() override;
    ThreadState* owner = nullptr;
    unsigned count = 0;
    bool abandoned = false;
};

// One per thread that has used a queue or owned a mutex, retired when the
// thread ends: its mutexes are then abandoned and its queue is gone.
struct ThreadState {
    DWORD id = 0;
    std::deque<MSG> posted;
    bool quitPosted = false;
    int quitCode = 0;
    // Set by every post, cleared whenever the thread looks at its queue.
    bool newInput = false;
    std::vector<MutexObject*> owned;
};

using WaitLock = std::unique_lock<std::mutex>;
WaitLock LockWaitables();
// Wakes every waiter to look again; the lock may be held or not.
void NotifyWaiters();
// Waits for a notification; false once the deadline has passed.
bool WaitForChange(WaitLock& lock, DWORD milliseconds, std::chrono::steady_clock::time_point start);

// The calling thread's next message, removed; waits for one when there is none.
void TakeMessage(MSG& msg);
void PostQuit(int exitCode);

// The rest is called with the lock held.
ThreadState& CurrentThread();
ThreadState* FindThread(DWORD id);
// WAIT_OBJECT_0 or WAIT_ABANDONED_0 when the caller now owns the mutex, else WAIT_TIMEOUT.
DWORD TryAcquire(MutexObject& mutex, ThreadState& self);
void AbandonMutexes(ThreadState& thread);

// Called without the lock: waits until the caller owns the mutex (WAIT_OBJECT_0
// or WAIT_ABANDONED_0), the time runs out (WAIT_TIMEOUT) or, with wakeOnInput,
// a message arrives in the caller's queue (WAIT_OBJECT_0 + 1).
DWORD WaitForMutex(MutexObject& mutex, DWORD milliseconds, bool wakeOnInput);

} // namespace Platform
