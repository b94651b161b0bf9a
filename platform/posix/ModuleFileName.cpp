/*
 * Returns the running executable's path, read from /proc/self/exe, for the main module only.
 */
#include "platform/Version.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "platform/Afx.h"
#include "platform/LastError.h"
#include "platform/posix/KernelObject.h"

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    // Null and GetModuleHandleA(nullptr) both mean the program itself.
    if (module != nullptr && module != GetModuleHandleA(nullptr)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (fileName == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    // readlink neither terminates nor reports cutting, so a full buffer counts as too long.
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof path) {
        Platform::SetLastErrorFromErrno(length < 0 ? errno : ENAMETOOLONG);
        return 0;
    }
    // A 20-byte path into size 8 gives 7 bytes, a terminator and a return of 8.
    if (static_cast<DWORD>(length) >= size) {
        std::memcpy(fileName, path, size - 1);
        fileName[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(fileName, path, static_cast<std::size_t>(length));
    fileName[length] = '\0';
    return static_cast<DWORD>(length);
}
