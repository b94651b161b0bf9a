#include "platform/FileMapping.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/LastError.h"
#include "platform/posix/KernelObject.h"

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

// Live views, read by the bus-error handler without locks.
struct ViewSlot {
    std::atomic<std::uintptr_t> start{0};
    std::atomic<std::size_t> length{0};
};
constexpr int kMaxViews = 256;
ViewSlot views[kMaxViews];
std::mutex viewsLock;

constexpr std::uintptr_t kFillLineLength = 1 << 20;

std::uintptr_t PageSize() {
    static const std::uintptr_t size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

// The file under a view lost the page at `fault`: replace that page and the rest
// of the view by anonymous zero pages, with a line feed ending every mebibyte of
// the view so that a line-by-line reader meets short lines, never one huge one.
bool PatchTruncatedView(std::uintptr_t start, std::size_t length, std::uintptr_t fault) {
    const std::uintptr_t page = fault & ~(PageSize() - 1);
    const std::uintptr_t end = (start + length + PageSize() - 1) & ~(PageSize() - 1);
    void* patched = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (patched == MAP_FAILED)
        return false;
    std::uintptr_t mark = start + kFillLineLength - 1;
    if (mark < page)
        mark += (page - mark + kFillLineLength - 1) / kFillLineLength * kFillLineLength;
    for (; mark < start + length; mark += kFillLineLength)
        *reinterpret_cast<char*>(mark) = '\n';
    ::mprotect(reinterpret_cast<void*>(page), end - page, PROT_READ);
    return true;
}

void OnBusError(int, siginfo_t* info, void*) {
    const auto fault = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (ViewSlot& slot : views) {
        const std::uintptr_t start = slot.start.load(std::memory_order_acquire);
        const std::size_t length = slot.length.load(std::memory_order_relaxed);
        if (start != 0 && fault >= start && fault - start < length &&
            PatchTruncatedView(start, length, fault))
            return;
    }
    // Not a view of ours: let the fault take its default course when it recurs.
    ::signal(SIGBUS, SIG_DFL);
}

void InstallBusErrorHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, nullptr);
    });
}

bool RegisterView(std::uintptr_t start, std::size_t length) {
    std::lock_guard<std::mutex> guard(viewsLock);
    for (ViewSlot& slot : views) {
        if (slot.start.load(std::memory_order_relaxed) != 0)
            continue;
        slot.length.store(length, std::memory_order_relaxed);
        slot.start.store(start, std::memory_order_release);
        return true;
    }
    return false;
}

ViewSlot* FindView(LPCVOID address) {
    const auto wanted = reinterpret_cast<std::uintptr_t>(address);
    for (ViewSlot& slot : views)
        if (wanted != 0 && slot.start.load(std::memory_order_relaxed) == wanted)
            return &slot;
    return nullptr;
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
    InstallBusErrorHandler();
    void* view = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, object->fd,
                        static_cast<off_t>(offset));
    if (view == MAP_FAILED) {
        Platform::SetLastErrorFromErrno(errno);
        return nullptr;
    }
    if (!RegisterView(reinterpret_cast<std::uintptr_t>(view), length)) {
        ::munmap(view, length);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return view;
}

BOOL FlushViewOfFile(LPCVOID baseAddress, SIZE_T /*bytesToFlush*/) {
    // Views are read-only: there is never anything to write back.
    std::lock_guard<std::mutex> guard(viewsLock);
    if (FindView(baseAddress) == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
    std::lock_guard<std::mutex> guard(viewsLock);
    ViewSlot* slot = FindView(baseAddress);
    if (slot == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::uintptr_t start = slot->start.exchange(0, std::memory_order_acq_rel);
    ::munmap(reinterpret_cast<void*>(start), slot->length.load(std::memory_order_relaxed));
    return TRUE;
}
