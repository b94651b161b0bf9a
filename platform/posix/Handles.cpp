#include "platform/Handles.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/LastError.h"
#include "platform/posix/KernelObject.h"

namespace {

// A handle is a number that is never given out again, not the object's
// address: a closed handle stays invalid even when its object's memory is
// reused by a new one.
struct HandleTable {
    std::mutex lock;
    // Above the small numbers that a made-up handle is likely to be.
    std::uintptr_t lastHandle = 0x10000;
    std::unordered_map<std::uintptr_t, Platform::KernelObject*> objects;
};

HandleTable& Table() {
    static auto* table = new HandleTable;
    return *table;
}

std::uintptr_t Key(HANDLE handle) {
    return reinterpret_cast<std::uintptr_t>(handle);
}

} // namespace

HANDLE Platform::RegisterHandle(KernelObject* object) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    // Multiples of four, as Windows gives them.
    table.lastHandle += 4;
    table.objects.emplace(table.lastHandle, object);
    return reinterpret_cast<HANDLE>(table.lastHandle);
}

Platform::KernelObject* Platform::LookUpAnyHandle(HANDLE handle) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.objects.find(Key(handle));
    return found == table.objects.end() ? nullptr : found->second;
}

bool IsValidHandle(HANDLE handle) {
    return handle != nullptr && Platform::LookUpAnyHandle(handle) != nullptr;
}

BOOL CloseHandle(HANDLE handle) {
    Platform::KernelObject* object = nullptr;
    {
        HandleTable& table = Table();
        std::lock_guard<std::mutex> guard(table.lock);
        auto found = table.objects.find(Key(handle));
        if (found != table.objects.end()) {
            object = found->second;
            table.objects.erase(found);
        }
    }
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete object;
    return TRUE;
}
