/*
 * Keeps a last-error code for each thread and turns errno values into Windows codes, which the
 * path variant refines by checking the parent folder.
 */
#include "platform/LastError.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

#include "platform/posix/KernelObject.h"

namespace {
// Each thread starts at ERROR_SUCCESS and sees only its own writes.
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() {
    return lastError;
}

void SetLastError(DWORD code) {
    lastError = code;
}

// Several errno values share a code, and any value not listed becomes ERROR_GEN_FAILURE, so every
// code returned here has a text in the message table.
DWORD Platform::ErrnoToWinError(int error) {
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    // Opening a folder as if it were a file is reported as access denied.
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOSPC:
        return ERROR_DISK_FULL;
    case EBUSY:
        return ERROR_BUSY;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EOVERFLOW:
        return ERROR_ARITHMETIC_OVERFLOW;
    case EIO:
        return ERROR_IO_DEVICE;
    case ENXIO:
    case ENODEV:
        return ERROR_NOT_READY;
    case ESPIPE:
        return ERROR_SEEK;
    case ETIMEDOUT:
        return ERROR_SEM_TIMEOUT;
    case ESTALE:
        return ERROR_NETNAME_DELETED;
    case ENOLINK:
    case ECONNRESET:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case EREMOTEIO:
        return ERROR_UNEXP_NET_ERR;
    case EUCLEAN:
    case EBADMSG:
        return ERROR_FILE_CORRUPT;
    case ELOOP:
        return ERROR_CANT_RESOLVE_FILENAME;
    default:
        return ERROR_GEN_FAILURE;
    }
}

void Platform::SetLastErrorFromErrno(int error) {
    SetLastError(ErrnoToWinError(error));
}

void Platform::SetLastErrorForPath(int error, const char* path) {
    // Only ENOENT with a path is refined; other errors and a null path go straight to the plain
    // mapping.
    if (error == ENOENT && path != nullptr) {
        std::string parent(path);
        const std::size_t separator = parent.find_last_of('/');
        // The parent keeps its final slash, so "/a/b/c.txt" checks "/a/b/", which fails when b is
        // missing or is not a folder; a bare name checks the current folder.
        parent = separator == std::string::npos ? "." : parent.substr(0, separator + 1);
        struct stat status {};
        if (::stat(parent.c_str(), &status) != 0) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return;
        }
    }
    SetLastErrorFromErrno(error);
}
