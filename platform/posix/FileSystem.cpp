#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

#include "platform/Handles.h"
#include "platform/LastError.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/KernelObject.h"

namespace {

// A listing of a folder, read entry by entry; a look-up of one name holds no folder.
struct FindObject : Platform::KernelObject {
    explicit FindObject(DIR* folder = nullptr) : folder(folder) {}
    ~FindObject() override {
        if (folder != nullptr)
            ::closedir(folder);
    }
    DIR* folder;
};

void Describe(const struct stat& status, const char* name, WIN32_FIND_DATAA* findData) {
    findData->dwFileAttributes =
        S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    findData->ftLastWriteTime = Platform::FileTimeOf(status.st_mtim);
    std::strcpy(findData->cFileName, name);
}

// The folder's next entry that is still there, or false with ERROR_NO_MORE_FILES.
bool NextEntry(DIR* folder, WIN32_FIND_DATAA* findData) {
    for (;;) {
        errno = 0;
        const struct dirent* entry = ::readdir(folder);
        if (entry == nullptr) {
            Platform::SetLastErrorFromErrno(errno);
            if (errno == 0)
                SetLastError(ERROR_NO_MORE_FILES);
            return false;
        }
        struct stat status {};
        // An entry removed since the folder was read, or too long a name, is passed over.
        if (::fstatat(::dirfd(folder), entry->d_name, &status, 0) != 0 ||
            std::strlen(entry->d_name) >= sizeof(findData->cFileName))
            continue;
        Describe(status, entry->d_name, findData);
        return true;
    }
}

HANDLE ListFolder(const std::string& folderName, WIN32_FIND_DATAA* findData) {
    DIR* folder = ::opendir(folderName.empty() ? "/" : folderName.c_str());
    if (folder == nullptr) {
        Platform::SetLastErrorForPath(errno, folderName.c_str());
        return INVALID_HANDLE_VALUE;
    }
    auto* object = new FindObject(folder);
    if (!NextEntry(folder, findData)) {
        const DWORD error = GetLastError();
        delete object;
        SetLastError(error == ERROR_NO_MORE_FILES ? ERROR_FILE_NOT_FOUND : error);
        return INVALID_HANDLE_VALUE;
    }
    return Platform::RegisterHandle(object);
}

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
    const char* separator = std::strrchr(fileName, Platform::PathSeparator);
    const char* lastComponent = separator == nullptr ? fileName : separator + 1;
    if (std::strcmp(lastComponent, "*") == 0)
        return ListFolder(separator == nullptr ? "." : std::string(fileName, separator), findData);
    struct stat status {};
    if (::stat(fileName, &status) != 0) {
        Platform::SetLastErrorForPath(errno, fileName);
        return INVALID_HANDLE_VALUE;
    }
    if (std::strlen(lastComponent) >= sizeof(findData->cFileName)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return INVALID_HANDLE_VALUE;
    }
    Describe(status, lastComponent, findData);
    return Platform::RegisterHandle(new FindObject);
}

BOOL FindNextFileA(HANDLE findFile, WIN32_FIND_DATAA* findData) {
    FindObject* object = Platform::LookUpHandle<FindObject>(findFile);
    if (object == nullptr)
        return FALSE;
    if (findData == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (object->folder == nullptr) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return NextEntry(object->folder, findData) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE findFile) {
    if (Platform::LookUpHandle<FindObject>(findFile) == nullptr)
        return FALSE;
    return CloseHandle(findFile);
}
