#include "platform/posix/GuardedViews.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The handler reads the table without a lock, so each entry is made of atomics:
// a view is published by its base, after its length, and withdrawn by its base
// before it is unmapped.
struct Entry {
    std::atomic<std::uintptr_t> base{0};
    std::atomic<std::size_t> length{0};
    std::atomic<bool> damaged{false};
};

constexpr std::size_t kMaxViews = 1024;
Entry table[kMaxViews];

std::mutex& TableLock() {
    static std::mutex lock;
    return lock;
}
std::size_t liveViews = 0;
// What the program had before the first view; only written while our handler is not installed.
struct sigaction previous {};

std::uintptr_t PageSize() {
    static const auto size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

bool SentByAProcess(const siginfo_t* info) {
    return info->si_code <= 0;
}

void TakeTheDefaultAction(int signal, const siginfo_t* info) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signal, &fallback, nullptr);
    // A fault happens again when the handler returns; a sent signal must be sent again.
    if (SentByAProcess(info))
        ::raise(signal);
}

void PassOn(int signal, siginfo_t* info, void* context) {
    if ((previous.sa_flags & SA_SIGINFO) != 0) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler == SIG_IGN) {
        // A fault cannot be ignored: returning would only fault again, forever.
        if (!SentByAProcess(info))
            TakeTheDefaultAction(signal, info);
        return;
    }
    if (previous.sa_handler != SIG_DFL) {
        previous.sa_handler(signal);
        return;
    }
    TakeTheDefaultAction(signal, info);
}

bool ZeroPageOverFault(std::uintptr_t address) {
    for (Entry& entry : table) {
        const std::uintptr_t base = entry.base.load(std::memory_order_acquire);
        if (base == 0 || address - base >= entry.length.load(std::memory_order_relaxed))
            continue;
        void* page = reinterpret_cast<void*>(address & ~(PageSize() - 1));
        if (::mmap(page, PageSize(), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
            MAP_FAILED)
            return false;
        entry.damaged.store(true, std::memory_order_relaxed);
        return true;
    }
    return false;
}

void OnBusError(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const bool mended =
        !SentByAProcess(info) && ZeroPageOverFault(reinterpret_cast<std::uintptr_t>(info->si_addr));
    errno = savedErrno;
    if (!mended)
        PassOn(signal, info, context);
}

bool InstallHandler() {
    struct sigaction ours {};
    ours.sa_sigaction = OnBusError;
    ours.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&ours.sa_mask);
    return ::sigaction(SIGBUS, &ours, &previous) == 0;
}

void RestoreHandler() {
    struct sigaction current {};
    ::sigaction(SIGBUS, nullptr, &current);
    // A handler that the program installed after ours stays.
    if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == OnBusError)
        ::sigaction(SIGBUS, &previous, nullptr);
}

Entry* Find(const void* base) {
    const auto address = reinterpret_cast<std::uintptr_t>(base);
    if (address == 0)
        return nullptr;
    for (Entry& entry : table)
        if (entry.base.load(std::memory_order_relaxed) == address)
            return &entry;
    return nullptr;
}

} // namespace

bool Platform::AddGuardedView(void* base, std::size_t length) {
    std::lock_guard<std::mutex> guard(TableLock());
    Entry* free = nullptr;
    for (Entry& entry : table)
        if (free == nullptr && entry.base.load(std::memory_order_relaxed) == 0)
            free = &entry;
    if (free == nullptr) {
        errno = ENOMEM;
        return false;
    }
    if (liveViews == 0 && !InstallHandler())
        return false;
    ++liveViews;
    free->damaged.store(false, std::memory_order_relaxed);
    free->length.store(length, std::memory_order_relaxed);
    free->base.store(reinterpret_cast<std::uintptr_t>(base), std::memory_order_release);
    return true;
}

std::size_t Platform::RemoveGuardedView(const void* base) {
    std::lock_guard<std::mutex> guard(TableLock());
    Entry* entry = Find(base);
    if (entry == nullptr)
        return 0;
    entry->base.store(0, std::memory_order_release);
    const std::size_t length = entry->length.load(std::memory_order_relaxed);
    if (--liveViews == 0)
        RestoreHandler();
    return length;
}

bool Platform::IsGuardedView(const void* base) {
    std::lock_guard<std::mutex> guard(TableLock());
    return Find(base) != nullptr;
}

bool Platform::IsGuardedViewDamaged(const void* base) {
    std::lock_guard<std::mutex> guard(TableLock());
    const Entry* entry = Find(base);
    return entry != nullptr && entry->damaged.load(std::memory_order_relaxed);
}
