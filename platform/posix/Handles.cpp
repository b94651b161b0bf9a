#include "platform/Handles.h"

#include <mutex>
#include <unordered_set>

#include "platform/LastError.h"
#include "platform/posix/KernelObject.h"

namespace {

std::mutex& TableLock() {
    static std::mutex lock;
    return lock;
}

std::unordered_set<Platform::KernelObject*>& Table() {
    static auto* table = new std::unordered_set<Platform::KernelObject*>;
    return *table;
}

} // namespace

HANDLE Platform::RegisterHandle(KernelObject* object) {
    std::lock_guard<std::mutex> guard(TableLock());
    Table().insert(object);
    return object;
}

Platform::KernelObject* Platform::LookUpAnyHandle(HANDLE handle) {
    std::lock_guard<std::mutex> guard(TableLock());
    auto found = Table().find(static_cast<KernelObject*>(handle));
    return found == Table().end() ? nullptr : *found;
}

bool IsValidHandle(HANDLE handle) {
    return handle != nullptr && Platform::LookUpAnyHandle(handle) != nullptr;
}

BOOL CloseHandle(HANDLE handle) {
    Platform::KernelObject* object = nullptr;
    {
        std::lock_guard<std::mutex> guard(TableLock());
        auto found = Table().find(static_cast<Platform::KernelObject*>(handle));
        if (found != Table().end()) {
            object = *found;
            Table().erase(found);
        }
    }
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete object;
    return TRUE;
}
