/*
 * Gives read-only file handles over POSIX descriptors for the Windows file calls. CreateFileA
 * opens an existing file that is not a folder and registers a FileObject that owns the descriptor.
 * The other calls look the handle up as a FileObject and work on that descriptor. No file position
 * is kept, so each read names its own offset in the OVERLAPPED. WillRead asks the kernel in
 * advance for a range the caller is about to read, and leaves errno and the last error as they
 * were.
 */
#include "platform/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <limits>
#include <sys/stat.h>
#include <sys/uio.h>

#include "platform/LastError.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/FileObject.h"

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                   LPSECURITY_ATTRIBUTES /*security*/, DWORD creationDisposition,
                   DWORD /*flagsAndAttributes*/, HANDLE templateFile) {
    // Only opening an existing file for reading is supported, and the sharing and attribute
    // arguments are ignored.
    if (fileName == nullptr || desiredAccess != GENERIC_READ ||
        creationDisposition != OPEN_EXISTING || templateFile != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // An empty name is reported as a missing path instead of being passed to open.
    if (*fileName == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Non-blocking, so that a FIFO given as the log cannot hang the open.
    const int fd = ::open(fileName, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        Platform::SetLastErrorForPath(errno, fileName);
        return INVALID_HANDLE_VALUE;
    }
    struct stat status {};
    // A folder opens for reading on POSIX but is not a file here, so it is refused as access
    // denied. When fstat fails, status stays zeroed, and errno then gives the reason.
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EACCES : errno;
        ::close(fd);
        Platform::SetLastErrorFromErrno(error);
        return INVALID_HANDLE_VALUE;
    }
    return Platform::RegisterHandle(new Platform::FileObject(fd));
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
    Platform::FileObject* object = Platform::LookUpHandle<Platform::FileObject>(file);
    if (object == nullptr)
        return FALSE;
    // Every read needs an OVERLAPPED, because only the OVERLAPPED gives the offset.
    if (buffer == nullptr || read == nullptr || overlapped == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *read = 0;
    // Offset and OffsetHigh join into one 64-bit position.
    const std::uint64_t offset = (std::uint64_t{overlapped->OffsetHigh} << 32) | overlapped->Offset;
    // errno is cleared so that a short read with errno still 0 means the end of the file, not an
    // error.
    errno = 0;
    const std::size_t got =
        Platform::ReadFully(object->fd, offset, static_cast<char*>(buffer), toRead);
    if (got < toRead && errno != 0) {
        Platform::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    // Reading nothing at all at the end of the file reports ERROR_HANDLE_EOF. A partial read
    // returns TRUE with fewer bytes, and a read of 0 bytes succeeds.
    if (got == 0 && toRead != 0) {
        SetLastError(ERROR_HANDLE_EOF);
        return FALSE;
    }
    *read = static_cast<DWORD>(got);
    return TRUE;
}

namespace {

// The status of the file a handle is open on; false with the reason as the last error.
bool StatusOf(HANDLE file, const void* result, struct stat& status) {
    // result is only checked against null, so each caller passes the pointer it will fill.
    Platform::FileObject* object = Platform::LookUpHandle<Platform::FileObject>(file);
    if (object == nullptr)
        return false;
    if (result == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (::fstat(object->fd, &status) != 0) {
        Platform::SetLastErrorFromErrno(errno);
        return false;
    }
    return true;
}

} // namespace

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size) {
    struct stat status {};
    if (!StatusOf(file, size, status))
        return FALSE;
    // A pipe or device reports a size of 0 rather than failing.
    size->QuadPart = S_ISREG(status.st_mode) ? static_cast<long long>(status.st_size) : 0;
    return TRUE;
}

DWORD GetFileType(HANDLE file) {
    Platform::FileObject* object = Platform::LookUpHandle<Platform::FileObject>(file);
    struct stat status {};
    // A failed look-up leaves the last error as the look-up left it, and only a failed fstat sets
    // it here.
    if (object == nullptr || ::fstat(object->fd, &status) != 0) {
        if (object != nullptr)
            Platform::SetLastErrorFromErrno(errno);
        return FILE_TYPE_UNKNOWN;
    }
    // The last error is cleared on success as well, so it always describes this call.
    SetLastError(ERROR_SUCCESS);
    if (S_ISREG(status.st_mode))
        return FILE_TYPE_DISK;
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))
        return FILE_TYPE_PIPE;
    // Every type that is neither regular nor a pipe or socket, devices included, is reported as a
    // character file.
    return FILE_TYPE_CHAR;
}

BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
    struct stat status {};
    if (!StatusOf(file, &status, status))
        return FALSE;
    // Only the modification time is read, and it is given for creation and last access too.
    const FILETIME written = Platform::FileTimeOf(status.st_mtim);
    for (LPFILETIME wanted : {creation, lastAccess, lastWrite})
        if (wanted != nullptr)
            *wanted = written;
    return TRUE;
}

HANDLE ReOpenFile(HANDLE file, DWORD desiredAccess, DWORD /*shareMode*/,
                  DWORD /*flagsAndAttributes*/) {
    Platform::FileObject* object = Platform::LookUpHandle<Platform::FileObject>(file);
    if (object == nullptr)
        return INVALID_HANDLE_VALUE;
    if (desiredAccess != GENERIC_READ) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // The new handle owns a duplicate of the descriptor, so either handle may be closed first.
    const int fd = ::fcntl(object->fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        Platform::SetLastErrorFromErrno(errno);
        return INVALID_HANDLE_VALUE;
    }
    return Platform::RegisterHandle(new Platform::FileObject(fd));
}

BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
    struct stat status {};
    if (!StatusOf(file, information, status))
        return FALSE;
    const auto device = static_cast<std::uint64_t>(status.st_dev);
    const auto inode = static_cast<std::uint64_t>(status.st_ino);
    // The 64-bit device number folds into 32 bits by an XOR of its two halves: 0x100000803 gives
    // 0x802.
    information->dwVolumeSerialNumber = static_cast<DWORD>(device ^ (device >> 32));
    information->nFileIndexHigh = static_cast<DWORD>(inode >> 32);
    information->nFileIndexLow = static_cast<DWORD>(inode);
    return TRUE;
}

void Platform::WillRead(HANDLE file, std::uint64_t offset, std::uint64_t size) {
    // Not LookUpHandle, which would set the last error of a caller that asked for nothing.
    const auto* object = dynamic_cast<const FileObject*>(LookUpAnyHandle(file));
    // Ranges are cut to what off_t can hold. offset + min(size, kLargest - offset) cannot
    // overflow, and a size of all ones ends at kLargest.
    constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    if (object == nullptr || size == 0 || offset >= kLargest)
        return;
    const std::uint64_t end = offset + std::min(size, kLargest - offset);
    // errno is restored at the end, so the call changes neither errno nor the last error.
    const int saved = errno;
    // The advice costs the kernel a look-up of every page even when all are in memory, as they
    // are in most walks; a read of one byte that may not wait for the disk tells that cheaply.
    char byte = 0;
    iovec first{&byte, 1};
    struct stat status {};
    // A failed one-byte read with RWF_NOWAIT shows that the first page is not in memory, and only
    // then is any advice given.
    if (::preadv2(object->fd, &first, 1, static_cast<off_t>(offset), RWF_NOWAIT) < 0 &&
        ::fstat(object->fd, &status) == 0) {
        // Linux fetches no more of one advice than its read-ahead for the disk, 128 KiB unless
        // raised, and leaves the rest.
        constexpr std::uint64_t kPiece = std::uint64_t{128} << 10;
        // Advice stops at the file's current size. Example: offset 4096 in a file of 12 MiB + 5
        // bytes gives 96 pieces, the last of them 126981 bytes.
        const std::uint64_t stop = std::min(end, static_cast<std::uint64_t>(status.st_size));
        for (std::uint64_t at = offset; at < stop; at += kPiece)
            ::posix_fadvise(object->fd, static_cast<off_t>(at),
                            static_cast<off_t>(std::min(kPiece, stop - at)), POSIX_FADV_WILLNEED);
    }
    errno = saved;
}
