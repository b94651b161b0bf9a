/*
 * Provides read-only file mappings over mmap for the Windows mapping calls. CreateFileMappingA
 * takes a file handle, checks that the file is regular and large enough, and registers a
 * MappingObject that holds its own duplicate descriptor and the mapping's size. MapViewOfFile maps
 * a page-aligned part of that size and records the view in the guarded-view registry.
 * FlushViewOfFile, UnmapViewOfFile and IsViewDamaged consult that registry by base address.
 */
#include "platform/FileMapping.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/LastError.h"
#include "platform/posix/FileObject.h"
#include "platform/posix/GuardedViews.h"

namespace {

// Owns its descriptor, which is closed when the handle goes. size is the furthest that any view
// may reach.
struct MappingObject : Platform::KernelObject {
    MappingObject(int fd, std::uint64_t size) : fd(fd), size(size) {}
    ~MappingObject() override { ::close(fd); }
    int fd;
    std::uint64_t size;
};

std::uint64_t PageSize() {
    // The page size is read once, since it does not change while the process runs.
    static const auto size = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES /*security*/, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name) {
    auto* object = Platform::LookUpHandle<Platform::FileObject>(file);
    if (object == nullptr)
        return nullptr;
    // Only an unnamed, read-only mapping is supported.
    if (protect != PAGE_READONLY || name != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    struct stat status {};
    if (::fstat(object->fd, &status) != 0) {
        Platform::SetLastErrorFromErrno(errno);
        return nullptr;
    }
    // Pipes and devices have no size that could be mapped.
    if (!S_ISREG(status.st_mode)) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return nullptr;
    }
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);
    const std::uint64_t asked = (std::uint64_t{maximumSizeHigh} << 32) | maximumSizeLow;
    // A size of 0 asks for the whole file, and an empty file then leaves nothing to map.
    if (fileSize == 0 && asked == 0) {
        SetLastError(ERROR_FILE_INVALID);
        return nullptr;
    }
    if (asked > fileSize) {
        // A read-only mapping cannot make its file larger.
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // Having a descriptor of its own keeps the mapping usable after the file handle is closed.
    const int fd = ::fcntl(object->fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        Platform::SetLastErrorFromErrno(errno);
        return nullptr;
    }
    return Platform::RegisterHandle(new MappingObject(fd, asked == 0 ? fileSize : asked));
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow,
                     SIZE_T bytesToMap) {
    auto* object = Platform::LookUpHandle<MappingObject>(mapping);
    if (object == nullptr)
        return nullptr;
    const std::uint64_t offset = (std::uint64_t{offsetHigh} << 32) | offsetLow;
    // mmap needs an offset that is a multiple of the page size.
    if (desiredAccess != FILE_MAP_READ || offset % PageSize() != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (offset >= object->size || bytesToMap > object->size - offset) {
        // The file has changed since the caller measured it.
        SetLastError(ERROR_FILE_INVALID);
        return nullptr;
    }
    // A size of 0 maps to the mapping's end. Example: a size of 10000 with offset 8192 gives a
    // view of 1808 bytes.
    const std::uint64_t length = bytesToMap != 0 ? bytesToMap : object->size - offset;
    // This can hold only where size_t is narrower than 64 bits.
    if (length > SIZE_MAX) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* view = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_SHARED,
                        object->fd, static_cast<off_t>(offset));
    if (view == MAP_FAILED) {
        Platform::SetLastErrorFromErrno(errno);
        return nullptr;
    }
    // The registry keeps the length that UnmapViewOfFile must later give to munmap.
    if (!Platform::AddGuardedView(view, static_cast<std::size_t>(length))) {
        // errno is read before munmap gets a chance to change it.
        const int error = errno;
        ::munmap(view, static_cast<std::size_t>(length));
        Platform::SetLastErrorFromErrno(error);
        return nullptr;
    }
    return view;
}

BOOL FlushViewOfFile(LPCVOID baseAddress, SIZE_T /*bytesToFlush*/) {
    // Views are read-only: there is never anything to write back.
    if (!Platform::IsGuardedView(baseAddress)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
    // A length of 0 marks an address that the registry does not hold.
    const std::size_t length = Platform::RemoveGuardedView(baseAddress);
    if (length == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ::munmap(const_cast<void*>(baseAddress), length);
    return TRUE;
}

bool Platform::IsViewDamaged(LPCVOID baseAddress) {
    return IsGuardedViewDamaged(baseAddress);
}
