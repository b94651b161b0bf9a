#include "platform/Mutex.h"

#include <algorithm>

#include "platform/LastError.h"
#include "platform/posix/Waitables.h"

namespace {

void Forget(Platform::ThreadState& thread, Platform::MutexObject* mutex) {
    auto& owned = thread.owned;
    owned.erase(std::remove(owned.begin(), owned.end(), mutex), owned.end());
}

} // namespace

Platform::MutexObject::~MutexObject() {
    WaitLock lock = LockWaitables();
    if (owner != nullptr)
        Forget(*owner, this);
}

DWORD Platform::TryAcquire(MutexObject& mutex, ThreadState& self) {
    if (mutex.count != 0 && mutex.owner != &self)
        return WAIT_TIMEOUT;
    if (mutex.count++ != 0)
        return WAIT_OBJECT_0;
    mutex.owner = &self;
    self.owned.push_back(&mutex);
    const bool abandoned = mutex.abandoned;
    mutex.abandoned = false;
    return abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
}

void Platform::AbandonMutexes(ThreadState& thread) {
    for (MutexObject* mutex : thread.owned) {
        mutex->owner = nullptr;
        mutex->count = 0;
        mutex->abandoned = true;
    }
    thread.owned.clear();
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES /*security*/, BOOL initialOwner, LPCSTR name) {
    if (name != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* object = new Platform::MutexObject;
    if (initialOwner) {
        Platform::WaitLock lock = Platform::LockWaitables();
        Platform::TryAcquire(*object, Platform::CurrentThread());
    }
    return Platform::RegisterHandle(object);
}

DWORD Platform::WaitForMutex(MutexObject& mutex, DWORD milliseconds, bool wakeOnInput) {
    const auto start = std::chrono::steady_clock::now();
    WaitLock lock = LockWaitables();
    ThreadState& self = CurrentThread();
    for (bool timedOut = false;; timedOut = !WaitForChange(lock, milliseconds, start)) {
        const DWORD result = TryAcquire(mutex, self);
        if (result != WAIT_TIMEOUT)
            return result;
        if (wakeOnInput && self.newInput) {
            self.newInput = false;
            return WAIT_OBJECT_0 + 1;
        }
        if (timedOut || milliseconds == 0)
            return WAIT_TIMEOUT;
    }
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    auto* object = Platform::LookUpHandle<Platform::MutexObject>(handle);
    if (object == nullptr)
        return WAIT_FAILED;
    return Platform::WaitForMutex(*object, milliseconds, false);
}

BOOL ReleaseMutex(HANDLE mutex) {
    auto* object = Platform::LookUpHandle<Platform::MutexObject>(mutex);
    if (object == nullptr)
        return FALSE;
    Platform::WaitLock lock = Platform::LockWaitables();
    if (object->count == 0 || object->owner != &Platform::CurrentThread()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    if (--object->count == 0) {
        Forget(*object->owner, object);
        object->owner = nullptr;
        Platform::NotifyWaiters();
    }
    return TRUE;
}
