#include "platform/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "platform/Handles.h"
#include "platform/LastError.h"
#include "platform/posix/KernelObject.h"

namespace {
struct FindObject : Platform::KernelObject {};
} // namespace

DWORD GetFileAttributesA(LPCSTR fileName) {
    struct stat status {};
    if (fileName == nullptr || ::stat(fileName, &status) != 0) {
        Platform::SetLastErrorForPath(fileName == nullptr ? EINVAL : errno, fileName);
        return INVALID_FILE_ATTRIBUTES;
    }
    return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

HANDLE FindFirstFileA(LPCSTR fileName, WIN32_FIND_DATAA* findData) {
    if (fileName == nullptr || findData == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::size_t length = std::strlen(fileName);
    if (length == 0 || fileName[length - 1] == Platform::PathSeparator) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    struct stat status {};
    if (::stat(fileName, &status) != 0) {
        Platform::SetLastErrorForPath(errno, fileName);
        return INVALID_HANDLE_VALUE;
    }
    const char* separator = std::strrchr(fileName, Platform::PathSeparator);
    const char* lastComponent = separator == nullptr ? fileName : separator + 1;
    if (std::strlen(lastComponent) >= sizeof(findData->cFileName)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return INVALID_HANDLE_VALUE;
    }
    findData->dwFileAttributes =
        S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    std::strcpy(findData->cFileName, lastComponent);
    return Platform::RegisterHandle(new FindObject);
}

BOOL FindClose(HANDLE findFile) {
    if (Platform::LookUpHandle<FindObject>(findFile) == nullptr)
        return FALSE;
    return CloseHandle(findFile);
}
