#include "platform/Mutex.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/LastError.h"
#include "platform/posix/KernelObject.h"

namespace {

struct MutexObject : Platform::KernelObject {
    std::mutex lock;
    std::condition_variable released;
    std::thread::id owner;
    unsigned count = 0;
};

} // namespace

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES /*security*/, BOOL initialOwner, LPCSTR name) {
    if (name != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* object = new MutexObject;
    if (initialOwner) {
        object->owner = std::this_thread::get_id();
        object->count = 1;
    }
    return Platform::RegisterHandle(object);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    MutexObject* object = Platform::LookUpHandle<MutexObject>(handle);
    if (object == nullptr)
        return WAIT_FAILED;
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(object->lock);
    if (object->count != 0 && object->owner == self) {
        ++object->count;
        return WAIT_OBJECT_0;
    }
    auto isFree = [object] { return object->count == 0; };
    if (milliseconds == INFINITE)
        object->released.wait(guard, isFree);
    else if (!object->released.wait_for(guard, std::chrono::milliseconds(milliseconds), isFree))
        return WAIT_TIMEOUT;
    object->owner = self;
    object->count = 1;
    return WAIT_OBJECT_0;
}

BOOL ReleaseMutex(HANDLE mutex) {
    MutexObject* object = Platform::LookUpHandle<MutexObject>(mutex);
    if (object == nullptr)
        return FALSE;
    std::lock_guard<std::mutex> guard(object->lock);
    if (object->count == 0 || object->owner != std::this_thread::get_id()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    if (--object->count == 0) {
        object->owner = std::thread::id();
        object->released.notify_one();
    }
    return TRUE;
}
