#include "platform/posix/GuardedViews.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The handler reads the table without a lock, so each entry is made of atomics:
// a view is published by its base, after its length, and withdrawn by its base
// before it is unmapped; a withdrawal then waits for the handlers that may have
// seen the base before it went (see RemoveGuardedView).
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
// Known before the handler is first installed, so that the handler asks nothing of the system
// that is not safe in a signal handler.
std::atomic<std::uintptr_t> pageSize{0};
// The handlers that are looking through the table, or mapping a page that they found there.
std::atomic<int> handlersInside{0};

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
        const std::uintptr_t base = entry.base.load();
        if (base == 0 || address - base >= entry.length.load(std::memory_order_relaxed))
            continue;
        const std::uintptr_t size = pageSize.load(std::memory_order_relaxed);
        void* page = reinterpret_cast<void*>(address & ~(size - 1));
        if (::mmap(page, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
            MAP_FAILED)
            return false;
        entry.damaged.store(true, std::memory_order_relaxed);
        return true;
    }
    return false;
}

void OnBusError(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    handlersInside.fetch_add(1);
    const bool mended =
        !SentByAProcess(info) && ZeroPageOverFault(reinterpret_cast<std::uintptr_t>(info->si_addr));
    handlersInside.fetch_sub(1);
    errno = savedErrno;
    if (!mended)
        PassOn(signal, info, context);
}

bool InstallHandler() {
    // Recorded first: once ours is in place, a fault on another thread may need it at once.
    if (::sigaction(SIGBUS, nullptr, &previous) != 0)
        return false;
    struct sigaction ours {};
    ours.sa_sigaction = OnBusError;
    ours.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&ours.sa_mask);
    return ::sigaction(SIGBUS, &ours, nullptr) == 0;
}

void RestoreHandler() {
    struct sigaction current {};
    ::sigaction(SIGBUS, nullptr, &current);
    // A handler that the program installed after ours stays.
    if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == OnBusError)
        ::sigaction(SIGBUS, &previous, nullptr);
}

// A child of fork has only the thread that forked, which is in no handler; the lock is
// held across the fork so that the child never inherits it taken by a thread it lacks.
void KeepTheTableWholeAcrossFork() {
    static std::once_flag once;
    std::call_once(once, [] {
        ::pthread_atfork([] { TableLock().lock(); }, [] { TableLock().unlock(); },
                         [] {
                             handlersInside.store(0);
                             TableLock().unlock();
                         });
    });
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
    KeepTheTableWholeAcrossFork();
    std::lock_guard<std::mutex> guard(TableLock());
    Entry* free = nullptr;
    for (Entry& entry : table)
        if (free == nullptr && entry.base.load(std::memory_order_relaxed) == 0)
            free = &entry;
    if (free == nullptr) {
        errno = ENOMEM;
        return false;
    }
    if (pageSize.load(std::memory_order_relaxed) == 0)
        pageSize.store(static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)),
                       std::memory_order_relaxed);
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
    entry->base.store(0);
    // A handler that found the base before it went may still map its page of zeros there.
    // The caller unmaps the view next, and the address may then be mapped again for
    // something else, which that page must never land on. Handlers leave in a moment.
    while (handlersInside.load() != 0)
        ::sched_yield();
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
