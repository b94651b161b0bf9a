#include "platform/posix/WindowedView.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/posix/FileDescriptor.h"
#include "platform/posix/ReadAhead.h"

namespace {

constexpr std::uintptr_t kBlock = Platform::kReadAheadBlock;
constexpr int kResidentBlocks = 2;
constexpr int kMaxViews = 64;
constexpr std::size_t kFillLineLength = std::size_t{1} << 20;
constexpr std::size_t kPage = 4096;

struct View {
    std::uintptr_t reservation = 0; // 0: the slot is free
    std::size_t reservedLength = 0;
    std::uintptr_t base = 0; // block-aligned
    std::size_t length = 0;
    int fd = -1;
    std::uint64_t offset = 0;
    std::uintptr_t resident[kResidentBlocks] = {}; // most recently loaded first
    std::uintptr_t lastLoaded = 0;
    unsigned loads = 0;
};

View views[kMaxViews];

// Taken by the fault handler too, so it must be a plain spin lock: the handler
// can run on any thread, but never inside the lock on its own thread, since
// nothing that holds the lock touches a view.
std::atomic_flag viewsBusy = ATOMIC_FLAG_INIT;
struct ViewsLock {
    ViewsLock() {
        while (viewsBusy.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~ViewsLock() { viewsBusy.clear(std::memory_order_release); }
};

struct sigaction previousAction;

std::uintptr_t RoundUp(std::uintptr_t value, std::uintptr_t unit) {
    return (value + unit - 1) / unit * unit;
}

bool Reserve(std::uintptr_t address, std::size_t length) {
    return ::mmap(reinterpret_cast<void*>(address), length, PROT_NONE,
                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0) != MAP_FAILED;
}

std::size_t Wanted(const View& view, std::uintptr_t block) {
    const std::size_t inView = block - view.base;
    return view.length - inView < kBlock ? view.length - inView : kBlock;
}

bool IsResident(const View& view, std::uintptr_t block) {
    for (const std::uintptr_t loaded : view.resident)
        if (loaded == block)
            return true;
    return false;
}

// Bytes that the file no longer has read as zeros, each mebibyte of the view
// ending in a line end; so do the bytes after the view's end in its last page.
// The line end is the mebibyte's next-to-last byte, so that it ends a line of
// UTF-16LE text too: with the zero after it, it makes the code unit 0x000A.
void FinishBlock(const View& view, std::uintptr_t block, std::size_t got, std::size_t wanted) {
    char* bytes = reinterpret_cast<char*>(block);
    const std::size_t inView = block - view.base;
    std::memset(bytes + got, 0, RoundUp(wanted, kPage) - got);
    for (std::size_t at = got; at < wanted; ++at)
        if ((inView + at + 2) % kFillLineLength == 0)
            bytes[at] = '\n';
}

// Moves the pages at `from` to `to` and reserves `from` again. Keeping the
// source mapped while its pages move leaves no moment in which another mapping
// of the process could take its place; kernels before 5.7 cannot, and then the
// source is reserved right after the move.
bool MovePages(std::uintptr_t from, std::uintptr_t to) {
    void* source = reinterpret_cast<void*>(from);
    void* target = reinterpret_cast<void*>(to);
    if (::mremap(source, kBlock, kBlock, MREMAP_MAYMOVE | MREMAP_FIXED | MREMAP_DONTUNMAP,
                 target) == MAP_FAILED &&
        ::mremap(source, kBlock, kBlock, MREMAP_MAYMOVE | MREMAP_FIXED, target) == MAP_FAILED)
        return false;
    return Reserve(from, kBlock);
}

// Huge pages make a block one fault instead of hundreds, but a small file
// should not cost a whole huge page.
bool MapFreshPages(std::uintptr_t at, bool huge) {
    void* pages = reinterpret_cast<void*>(at);
    if (::mmap(pages, kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
               0) == MAP_FAILED)
        return false;
    ::madvise(pages, kBlock, huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    return true;
}

// Gives `to` the pages of the oldest resident block, which goes back to being
// reserved, or fresh pages; either way writable. Reusing pages spares the
// faults of fresh ones.
bool TakeOldestPages(View& view, std::uintptr_t to) {
    const std::uintptr_t victim = view.resident[kResidentBlocks - 1];
    if (victim == 0)
        return MapFreshPages(to, view.length >= kBlock);
    return MovePages(victim, to) &&
           ::mprotect(reinterpret_cast<void*>(to), kBlock, PROT_READ | PROT_WRITE) == 0;
}

// Once a view is read block after block in one direction, the next block is
// read ahead while this one is worked on.
void ReadNextAhead(View& view, std::uintptr_t block) {
    const std::uintptr_t previous = view.lastLoaded;
    view.lastLoaded = block;
    if (++view.loads < 3 || previous == 0)
        return;
    std::uintptr_t next = block + kBlock;
    if (block < previous) {
        if (block == view.base)
            return;
        next = block - kBlock;
    } else if (next - view.base >= RoundUp(view.length, kBlock)) {
        return;
    }
    if (!IsResident(view, next))
        Platform::RequestReadAhead(view.fd, view.offset + (next - view.base), Wanted(view, next),
                                   next);
}

bool LoadBlock(View& view, std::uintptr_t block) {
    const std::size_t wanted = Wanted(view, block);
    std::size_t got = 0;
    if (const std::uintptr_t readAhead = Platform::TakeReadAhead(view.fd, block, &got)) {
        const bool moved = MovePages(readAhead, block) && TakeOldestPages(view, readAhead);
        Platform::ReleaseReadAhead();
        if (!moved)
            return false;
    } else {
        if (!TakeOldestPages(view, block))
            return false;
        got = Platform::ReadFully(view.fd, view.offset + (block - view.base),
                                  reinterpret_cast<char*>(block), wanted);
    }
    for (int i = kResidentBlocks - 1; i > 0; --i)
        view.resident[i] = view.resident[i - 1];
    view.resident[0] = block;
    FinishBlock(view, block, got, wanted);
    ReadNextAhead(view, block);
    return ::mprotect(reinterpret_cast<void*>(block), kBlock, PROT_READ) == 0;
}

// Loads the block under `address` when it belongs to a view and is not loaded yet.
bool LoadBlockAt(std::uintptr_t address) {
    ViewsLock guard;
    for (View& view : views) {
        if (view.reservation == 0 || address < view.base ||
            address - view.base >= RoundUp(view.length, kBlock))
            continue;
        const std::uintptr_t block = address - (address - view.base) % kBlock;
        if (IsResident(view, block))
            return false; // a write into a read-only view: a real fault
        return LoadBlock(view, block);
    }
    return false;
}

void OnSegmentationFault(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const bool handled = LoadBlockAt(reinterpret_cast<std::uintptr_t>(info->si_addr));
    errno = savedErrno;
    if (handled)
        return;
    // Not ours: hand the fault to whoever handled it before, or let it recur and
    // take its default course.
    if ((previousAction.sa_flags & SA_SIGINFO) != 0 && previousAction.sa_sigaction != nullptr) {
        previousAction.sa_sigaction(signal, info, context);
    } else if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
    } else {
        ::signal(SIGSEGV, SIG_DFL);
    }
}

// The handler is ours only while a view exists; the one it replaced comes back
// with the last view, so a program that maps nothing meets its own handler.
std::mutex handlerMutex;
int liveViews = 0;

bool HoldFaultHandler() {
    std::lock_guard<std::mutex> lock(handlerMutex);
    if (liveViews == 0) {
        struct sigaction action {};
        action.sa_sigaction = OnSegmentationFault;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        // The previous handler is saved before ours can run and look at it.
        if (::sigaction(SIGSEGV, nullptr, &previousAction) != 0 ||
            ::sigaction(SIGSEGV, &action, nullptr) != 0)
            return false;
    }
    ++liveViews;
    return true;
}

void LetGoOfFaultHandler() {
    std::lock_guard<std::mutex> lock(handlerMutex);
    if (--liveViews == 0)
        ::sigaction(SIGSEGV, &previousAction, nullptr);
}

} // namespace

void* Platform::MapWindowedView(int fd, std::uint64_t offset, std::size_t length) {
    if (!HoldFaultHandler())
        return nullptr;
    const int ownFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (ownFd < 0) {
        LetGoOfFaultHandler();
        return nullptr;
    }
    if (length > 4 * kBlock)
        Platform::StartReadAhead();
    const std::size_t reservedLength = RoundUp(length, kBlock) + kBlock;
    void* reservation = ::mmap(nullptr, reservedLength, PROT_NONE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reservation == MAP_FAILED) {
        const int error = errno;
        ::close(ownFd);
        LetGoOfFaultHandler();
        errno = error;
        return nullptr;
    }
    ViewsLock guard;
    for (View& view : views) {
        if (view.reservation != 0)
            continue;
        view = View();
        view.reservation = reinterpret_cast<std::uintptr_t>(reservation);
        view.reservedLength = reservedLength;
        view.base = RoundUp(view.reservation, kBlock);
        view.length = length;
        view.fd = ownFd;
        view.offset = offset;
        return reinterpret_cast<void*>(view.base);
    }
    ::munmap(reservation, reservedLength);
    ::close(ownFd);
    LetGoOfFaultHandler();
    errno = ENOMEM;
    return nullptr;
}

bool Platform::IsWindowedView(const void* base) {
    ViewsLock guard;
    for (const View& view : views)
        if (view.reservation != 0 && view.base == reinterpret_cast<std::uintptr_t>(base))
            return true;
    return false;
}

bool Platform::UnmapWindowedView(const void* base) {
    {
        ViewsLock guard;
        View* found = nullptr;
        for (View& view : views)
            if (view.reservation != 0 && view.base == reinterpret_cast<std::uintptr_t>(base))
                found = &view;
        if (found == nullptr)
            return false;
        Platform::CancelReadAhead(found->fd);
        ::munmap(reinterpret_cast<void*>(found->reservation), found->reservedLength);
        ::close(found->fd);
        *found = View();
    }
    LetGoOfFaultHandler();
    return true;
}
