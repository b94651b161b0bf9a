#include "platform/FileMapping.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/LastError.h"
#include "platform/posix/KernelObject.h"
#include "platform/posix/WindowedView.h"

namespace {

struct FileObject : Platform::KernelObject {
    explicit FileObject(int fd) : fd(fd) {}
    ~FileObject() override { ::close(fd); }
    int fd;
};

struct MappingObject : Platform::KernelObject {
    MappingObject(int fd, std::uint64_t size) : fd(fd), size(size) {}
    ~MappingObject() override { ::close(fd); }
    int fd;
    std::uint64_t size;
};

std::uintptr_t PageSize() {
    static const std::uintptr_t size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                   LPSECURITY_ATTRIBUTES /*security*/, DWORD creationDisposition,
                   DWORD /*flagsAndAttributes*/, HANDLE templateFile) {
    if (fileName == nullptr || desiredAccess != GENERIC_READ ||
        creationDisposition != OPEN_EXISTING || templateFile != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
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
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EACCES : errno;
        ::close(fd);
        Platform::SetLastErrorFromErrno(error);
        return INVALID_HANDLE_VALUE;
    }
    return Platform::RegisterHandle(new FileObject(fd));
}

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES /*security*/, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name) {
    FileObject* object = Platform::LookUpHandle<FileObject>(file);
    if (object == nullptr)
        return nullptr;
    if (protect != PAGE_READONLY || name != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    struct stat status {};
    if (::fstat(object->fd, &status) != 0) {
        Platform::SetLastErrorFromErrno(errno);
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return nullptr;
    }
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);
    const std::uint64_t asked = (std::uint64_t{maximumSizeHigh} << 32) | maximumSizeLow;
    if (fileSize == 0 && asked == 0) {
        SetLastError(ERROR_FILE_INVALID);
        return nullptr;
    }
    if (asked > fileSize) {
        // A read-only mapping cannot make its file larger.
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const int fd = ::fcntl(object->fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        Platform::SetLastErrorFromErrno(errno);
        return nullptr;
    }
    return Platform::RegisterHandle(new MappingObject(fd, asked == 0 ? fileSize : asked));
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow,
                     SIZE_T bytesToMap) {
    MappingObject* object = Platform::LookUpHandle<MappingObject>(mapping);
    if (object == nullptr)
        return nullptr;
    const std::uint64_t offset = (std::uint64_t{offsetHigh} << 32) | offsetLow;
    if (desiredAccess != FILE_MAP_READ || offset % PageSize() != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (offset >= object->size || bytesToMap > object->size - offset) {
        // The file has changed since the caller measured it.
        SetLastError(ERROR_FILE_INVALID);
        return nullptr;
    }
    const std::size_t length = bytesToMap != 0 ? bytesToMap : object->size - offset;
    void* view = Platform::MapWindowedView(object->fd, offset, length);
    if (view == nullptr)
        Platform::SetLastErrorFromErrno(errno);
    return view;
}

BOOL FlushViewOfFile(LPCVOID baseAddress, SIZE_T /*bytesToFlush*/) {
    // Views are read-only: there is never anything to write back.
    if (!Platform::IsWindowedView(baseAddress)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
    if (!Platform::UnmapWindowedView(baseAddress)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
