/*
 * One request at a time passes through a shared slot. The slot's atomic state hands the request
 * from the requester to a detached reading thread and back, and callers wait on that state word
 * with a futex. Until StartReadAhead makes the spare buffer, every request is refused.
 * ReleaseReadAhead or CancelReadAhead sets the slot idle again.
 */
#include "platform/posix/ReadAhead.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <linux/futex.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "platform/posix/FileDescriptor.h"

namespace {

// The state goes Idle, Requested, Reading, Done, and back to Idle.
enum State : int { kIdle, kRequested, kReading, kDone };

struct Request {
    std::atomic<int> state{kIdle};
    // Written by the requester before the state becomes kRequested.
    int fd = -1;
    std::uint64_t offset = 0;
    std::size_t wanted = 0;
    std::uintptr_t block = 0;
    // Written by the reading thread before the state becomes kDone.
    std::size_t got = 0;
};

Request request;
std::uintptr_t spare = 0;

// The kernel sleeps only while the state still equals value, so a change just after the caller's
// load is not missed.
void WaitWhile(int value) {
    ::syscall(SYS_futex, reinterpret_cast<int*>(&request.state), FUTEX_WAIT_PRIVATE, value,
              nullptr, nullptr, 0);
}

// Wakes every waiter: the reading thread and any taker or canceller.
void WakeAll() {
    ::syscall(SYS_futex, reinterpret_cast<int*>(&request.state), FUTEX_WAKE_PRIVATE, INT_MAX,
              nullptr, nullptr, 0);
}

void ReadRequests() {
    for (;;) {
        int state = request.state.load(std::memory_order_acquire);
        if (state != kRequested ||
            !request.state.compare_exchange_strong(state, kReading, std::memory_order_acquire)) {
            WaitWhile(state);
            continue;
        }
        request.got = Platform::ReadFully(request.fd, request.offset,
                                          reinterpret_cast<char*>(spare), request.wanted);
        // The release store publishes got to whoever sees kDone.
        request.state.store(kDone, std::memory_order_release);
        WakeAll();
    }
}

bool MakeSpare() {
    const std::size_t block = Platform::kReadAheadBlock;
    // Twice the block is reserved inaccessible, so that a block-aligned block fits inside it: with
    // 2 MiB, 0x7f0000100000 rounds up to 0x7f0000200000.
    void* reserved = ::mmap(nullptr, 2 * block, PROT_NONE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED)
        return false;
    const std::uintptr_t aligned =
        (reinterpret_cast<std::uintptr_t>(reserved) + block - 1) / block * block;
    if (::mmap(reinterpret_cast<void*>(aligned), block, PROT_READ | PROT_WRITE,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
        return false;
    ::madvise(reinterpret_cast<void*>(aligned), block, MADV_HUGEPAGE);
    spare = aligned;
    return true;
}

} // namespace

bool Platform::StartReadAhead() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        if (!MakeSpare())
            return;
        try {
            std::thread(ReadRequests).detach();
            started = true;
        } catch (...) {
            // Reading goes on without help.
        }
    });
    return started;
}

bool Platform::RequestReadAhead(int fd, std::uint64_t offset, std::size_t wanted,
                                std::uintptr_t block) {
    int state = request.state.load(std::memory_order_acquire);
    // Refuses while Requested or Reading; a Done result nobody took is overwritten.
    if (spare == 0 || (state != kIdle && state != kDone))
        return false;
    request.fd = fd;
    request.offset = offset;
    request.wanted = wanted;
    request.block = block;
    request.state.store(kRequested, std::memory_order_release);
    WakeAll();
    return true;
}

std::uintptr_t Platform::TakeReadAhead(int fd, std::uintptr_t block, std::size_t* got) {
    int state = request.state.load(std::memory_order_acquire);
    if (state == kIdle || request.fd != fd || request.block != block)
        return 0;
    while ((state = request.state.load(std::memory_order_acquire)) != kDone)
        WaitWhile(state);
    *got = request.got;
    return spare;
}

void Platform::ReleaseReadAhead() { request.state.store(kIdle, std::memory_order_release); }

void Platform::CancelReadAhead(int fd) {
    int state = request.state.load(std::memory_order_acquire);
    if (state == kIdle || request.fd != fd)
        return;
    // If the reading thread claimed the request first, the exchange fails and the code waits out
    // the read.
    if (state == kRequested && request.state.compare_exchange_strong(state, kIdle))
        return;
    while ((state = request.state.load(std::memory_order_acquire)) == kReading)
        WaitWhile(state);
    // This also drops a finished result.
    request.state.store(kIdle, std::memory_order_release);
}
