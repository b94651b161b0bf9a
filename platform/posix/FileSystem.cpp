/*
 * Answers the Windows attribute and find calls from stat, statx and readdir. FindFirstFileA either
 * looks up a single name, registering a FindObject that has no folder, or, when the pattern's last
 * part is "*", opens the folder and reads its first entry. In that case it registers a FindObject
 * over the open listing, from which FindNextFileA reads further entries until readdir ends. Each
 * entry's folder flag, modification time and creation time come from statx.
 */
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

#include "platform/Handles.h"
#include "platform/LastError.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/KernelObject.h"

namespace {

// A listing of a folder, read entry by entry; a look-up of one name holds no folder.
struct FindObject : Platform::KernelObject {
    // A null folder marks a handle for one name, which has no further entries.
    explicit FindObject(DIR* folder = nullptr) : folder(folder) {}
    ~FindObject() override {
        if (folder != nullptr)
            ::closedir(folder);
    }
    DIR* folder;
};

FILETIME FileTimeOf(const struct statx_timestamp& moment) {
    // Turns a statx timestamp into the timespec that Platform::FileTimeOf takes.
    struct timespec time {};
    time.tv_sec = static_cast<time_t>(moment.tv_sec);
    time.tv_nsec = static_cast<long>(moment.tv_nsec);
    return Platform::FileTimeOf(time);
}

// Looks up `path` from `folder` into findData, but for its name; false with errno when it cannot.
bool Status(int folder, const char* path, WIN32_FIND_DATAA* findData) {
    struct statx status {};
    // A flags value of 0 follows a symbolic link to what it names.
    if (::statx(folder, path, 0, STATX_TYPE | STATX_MTIME | STATX_BTIME, &status) != 0)
        return false;
    findData->dwFileAttributes =
        S_ISDIR(status.stx_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    findData->ftLastWriteTime = FileTimeOf(status.stx_mtime);
    // Not every file system keeps the moment of a file's creation.
    findData->ftCreationTime =
        (status.stx_mask & STATX_BTIME) != 0 ? FileTimeOf(status.stx_btime) : FILETIME{};
    return true;
}

// The folder's next entry that is still there, or false with ERROR_NO_MORE_FILES.
bool NextEntry(DIR* folder, WIN32_FIND_DATAA* findData) {
    for (;;) {
        // errno is cleared so that a null from readdir with errno still 0 means the listing ended
        // rather than failed.
        errno = 0;
        const struct dirent* entry = ::readdir(folder);
        if (entry == nullptr) {
            Platform::SetLastErrorFromErrno(errno);
            // When the listing has simply ended, ERROR_NO_MORE_FILES replaces whatever was set
            // from an errno of 0.
            if (errno == 0)
                SetLastError(ERROR_NO_MORE_FILES);
            return false;
        }
        // An entry removed since the folder was read, or too long a name, is passed over.
        if (std::strlen(entry->d_name) >= sizeof(findData->cFileName) ||
            !Status(::dirfd(folder), entry->d_name, findData))
            continue;
        std::strcpy(findData->cFileName, entry->d_name);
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
    // The first entry is read now, because FindFirstFileA must return it.
    if (!NextEntry(folder, findData)) {
        // The error is taken before the delete so that closing the folder cannot disturb it. A
        // folder with no entries at all is then reported as file not found.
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
    // A name that ends in a separator names no file.
    if (length == 0 || fileName[length - 1] == Platform::PathSeparator) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const char* separator = std::strrchr(fileName, Platform::PathSeparator);
    const char* lastComponent = separator == nullptr ? fileName : separator + 1;
    if (std::strcmp(lastComponent, "*") == 0)
        return ListFolder(separator == nullptr ? "." : std::string(fileName, separator), findData);
    // Status fills in everything but the name, which is copied only after the length check below.
    if (!Status(AT_FDCWD, fileName, findData)) {
        Platform::SetLastErrorForPath(errno, fileName);
        return INVALID_HANDLE_VALUE;
    }
    if (std::strlen(lastComponent) >= sizeof(findData->cFileName)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return INVALID_HANDLE_VALUE;
    }
    std::strcpy(findData->cFileName, lastComponent);
    // A single name gets a handle with no folder, so FindNextFileA then reports that there are no
    // more files.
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
    // The type is checked first so that FindClose closes only a find handle, never a handle of
    // another kind.
    if (Platform::LookUpHandle<FindObject>(findFile) == nullptr)
        return FALSE;
    return CloseHandle(findFile);
}
