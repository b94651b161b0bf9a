/*
 * Moves or renames a file with MoveFileExA, allowing a copy across volumes and write-through, and
 * turns the system's error into an errno value for callers that read errno.
 */
#include "platform/FileMove.h"

#include <cerrno>

#include "platform/Win32.h"

namespace {

int ErrnoFor(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    default:
        // Any error not listed becomes EIO, so such errors cannot be told apart by the caller.
        return EIO;
    }
}

} // namespace

int Platform::Move(const char* from, const char* to, bool replaceExisting) {
    if (from == nullptr || to == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // Across volumes the system copies first and removes the source only once
    // the copy is complete.
    DWORD flags = MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH;
    if (replaceExisting)
        flags |= MOVEFILE_REPLACE_EXISTING;
    if (MoveFileExA(from, to, flags))
        return 0;
    // The last error is read at once, before any other call can overwrite it.
    errno = ErrnoFor(GetLastError());
    return -1;
}
