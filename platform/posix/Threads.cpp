/*
 * Gives each thread a lazily made state record, kept by kernel thread id in a registry, and
 * retires it at thread exit. Retiring it abandons the thread's mutexes and wakes waiters. All
 * waitables share one mutex and one condition variable to sleep on any change.
 */
#include "platform/ProcessIds.h"

#include <unistd.h>
#include <unordered_map>

#include "platform/posix/Waitables.h"

namespace {

std::mutex& WaitablesMutex() {
    // Never deleted, so it stays usable by threads that end while statics are being destroyed.
    static auto* lock = new std::mutex;
    return *lock;
}

std::condition_variable& Changed() {
    static auto* changed = new std::condition_variable;
    return *changed;
}

std::unordered_map<DWORD, Platform::ThreadState*>& Registry() {
    static auto* registry = new std::unordered_map<DWORD, Platform::ThreadState*>;
    return *registry;
}

// Retires the thread's state when the thread ends.
struct ThreadSlot {
    Platform::ThreadState* state = nullptr;
    ~ThreadSlot() {
        Platform::WaitLock lock = Platform::LockWaitables();
        if (state == nullptr)
            return;
        Platform::AbandonMutexes(*state);
        Registry().erase(state->id);
        delete state;
        state = nullptr;
        // Waiters wake to see the mutexes this thread abandoned.
        Platform::NotifyWaiters();
    }
};
thread_local ThreadSlot slot;

} // namespace

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(::getpid());
}

DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(::gettid());
}

Platform::WaitLock Platform::LockWaitables() {
    return WaitLock(WaitablesMutex());
}

void Platform::NotifyWaiters() {
    Changed().notify_all();
}

bool Platform::WaitForChange(WaitLock& lock, DWORD milliseconds,
                             std::chrono::steady_clock::time_point start) {
    if (milliseconds == INFINITE) {
        Changed().wait(lock);
        return true;
    }
    const auto deadline = start + std::chrono::milliseconds(milliseconds);
    Changed().wait_until(lock, deadline);
    // Returns false once the deadline has passed, and true also on a spurious wakeup, so callers
    // recheck. Passing the same start to repeated waits keeps one deadline: with 100 ms, a wake at
    // 30 ms leaves at most 70 ms for the next wait.
    return std::chrono::steady_clock::now() < deadline;
}

Platform::ThreadState& Platform::CurrentThread() {
    if (slot.state == nullptr) {
        slot.state = new ThreadState;
        slot.state->id = GetCurrentThreadId();
        Registry()[slot.state->id] = slot.state;
    }
    return *slot.state;
}

Platform::ThreadState* Platform::FindThread(DWORD id) {
    auto found = Registry().find(id);
    return found == Registry().end() ? nullptr : found->second;
}
