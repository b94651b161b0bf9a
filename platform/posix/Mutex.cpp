/*
 * Recursive unnamed mutexes, each with an owner number and a count of how often the owner took it.
 * The object's own std::mutex guards both, and its condition variable wakes a waiter when the
 * count falls to zero.
 */
#include "platform/Mutex.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/LastError.h"
#include "platform/posix/KernelObject.h"

namespace {

// Numbers that no other thread ever had: a thread id may come back after
// its thread ended.
std::uint64_t CallingThread() {
    static std::atomic<std::uint64_t> lastThread{0};
    // Each thread takes the next number on its first call, and 0 is never given, so the default
    // owner matches no thread.
    thread_local const std::uint64_t self = ++lastThread;
    return self;
}

struct MutexObject : Platform::KernelObject {
    std::mutex lock;
    std::condition_variable released;
    std::uint64_t owner = 0;
    // How often the owner has taken it; the mutex is free only at zero.
    unsigned count = 0;
};

// Called with the object's lock held.
bool TryAcquire(MutexObject& mutex, std::uint64_t self) {
    // The owner may take it again, so a second wait by the same thread succeeds and needs a second
    // release.
    if (mutex.count != 0 && mutex.owner != self)
        return false;
    mutex.owner = self;
    ++mutex.count;
    return true;
}

} // namespace

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES /*security*/, BOOL initialOwner, LPCSTR name) {
    // Named mutexes are refused.
    if (name != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* object = new MutexObject;
    if (initialOwner)
        TryAcquire(*object, CallingThread());
    return Platform::RegisterHandle(object);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    auto* object = Platform::LookUpHandle<MutexObject>(handle);
    if (object == nullptr)
        return WAIT_FAILED;
    const std::uint64_t self = CallingThread();
    std::unique_lock<std::mutex> lock(object->lock);
    const auto free = [&] { return object->count == 0 || object->owner == self; };
    if (milliseconds == INFINITE)
        object->released.wait(lock, free);
    else if (!object->released.wait_for(lock, std::chrono::milliseconds(milliseconds), free))
        return WAIT_TIMEOUT;
    // The wait's predicate held, so this always succeeds.
    TryAcquire(*object, self);
    return WAIT_OBJECT_0;
}

BOOL ReleaseMutex(HANDLE mutex) {
    auto* object = Platform::LookUpHandle<MutexObject>(mutex);
    if (object == nullptr)
        return FALSE;
    std::lock_guard<std::mutex> lock(object->lock);
    if (object->count == 0 || object->owner != CallingThread()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    // Only the last release frees it, and one waiter is enough since only one can take it.
    if (--object->count == 0)
        object->released.notify_one();
    return TRUE;
}
