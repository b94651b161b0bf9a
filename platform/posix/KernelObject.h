#pragma once
// What a HANDLE stands for on this platform, and the table of live handles.

#include "platform/Types.h"

namespace Platform {

struct KernelObject {
    virtual ~KernelObject() = default;
};

// Registers a new object and returns its handle.
HANDLE RegisterHandle(KernelObject* object);
// The live object of the wanted kind behind a handle, or null with ERROR_INVALID_HANDLE.
template <typename T> T* LookUpHandle(HANDLE handle);
KernelObject* LookUpAnyHandle(HANDLE handle);

// Sets the thread's last error from an errno value.
void SetLastErrorFromErrno(int error);
// The same for a failure on a path: a missing directory on the way is
// "path not found", as on Windows, and only a missing last component is
// "file not found".
void SetLastErrorForPath(int error, const char* path);
DWORD ErrnoToWinError(int error);

} // namespace Platform

#include "platform/LastError.h"

template <typename T> T* Platform::LookUpHandle(HANDLE handle) {
    T* object = dynamic_cast<T*>(LookUpAnyHandle(handle));
    if (object == nullptr)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}
