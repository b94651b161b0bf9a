/*
 * Runs the second reading thread and hands its blocks to the walk through two slots, guarded by
 * one mutex and condition variable. Start sizes both slots and launches Serve. Serve takes a free
 * slot, reads and sieves the next block outside the lock, marks it Ready and steps two blocks
 * down. Take waits for the Ready slot with the wanted top, marks it Taken and rethrows any
 * failure; the next Take or Release frees it again.
 */
#include "tool/walk/BlockReadAhead.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

BlockReadAhead::BlockReadAhead(const BlockReader& read, std::size_t blockSize,
                               const StringSieve& sieve)
    : read(read), blockSize(blockSize), sieve(sieve) {}

BlockReadAhead::~BlockReadAhead() {
    if (!thread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // Set under the lock, so Serve's wait cannot miss it.
        ending = true;
    }
    changed.notify_all();
    thread.join();
}

void BlockReadAhead::Start(std::uint64_t newBase) {
    if (running || noThread)
        return;
    base = newBase;
    // The thread starts one block below the walk: with base 5000 and blockSize 1000 it reads tops
    // 4000 and 2000, while the walk reads 5000, 3000 and 1000.
    nextTop = base > blockSize ? base - blockSize : 0;
    try {
        for (Slot& slot : slots)
            slot.bytes.resize(2 * blockSize);
        thread = std::thread([this] { Serve(); });
        running = true;
        return;
    } catch (const std::bad_alloc&) {
    } catch (const std::system_error&) {
    }
    // Once this fails, Start never tries again and Reads stays false, so the walk reads every
    // block.
    noThread = true;
    for (Slot& slot : slots)
        std::vector<char>().swap(slot.bytes);
}

bool BlockReadAhead::Reads(std::uint64_t top) const {
    // An odd count of blocks below base: with base 5000 and blockSize 1000, 4000 and 2000 qualify,
    // but 3000 does not.
    return running && top < base && (base - top) % blockSize == 0 &&
           (base - top) / blockSize % 2 == 1;
}

// Under the lock.
void BlockReadAhead::FreeTaken() {
    for (Slot& slot : slots)
        if (slot.state == State::Taken) {
            // Frees the walk's previous slot so that Serve can read into it again.
            slot.state = State::Free;
            changed.notify_all();
        }
}

void BlockReadAhead::Release() {
    if (!running)
        return;
    const std::lock_guard<std::mutex> lock(mutex);
    FreeTaken();
}

TakenBlock BlockReadAhead::Take(std::uint64_t top) {
    std::unique_lock<std::mutex> lock(mutex);
    FreeTaken();
    Slot* ready = nullptr;
    // Freeing first matters: with both slots Taken or Ready, Serve would have no slot to read this
    // block into.
    changed.wait(lock, [&] {
        const auto at = std::find_if(std::begin(slots), std::end(slots), [top](const Slot& slot) {
            return slot.state == State::Ready && slot.top == top;
        });
        ready = at == std::end(slots) ? nullptr : &*at;
        return ready != nullptr;
    });
    ready->state = State::Taken;
    // Cleared so that a freed slot carries no stale failure.
    if (ready->failure)
        std::rethrow_exception(std::exchange(ready->failure, nullptr));
    return ready->block;
}

void BlockReadAhead::Serve() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        Slot* free = nullptr;
        changed.wait(lock, [&] {
            if (ending)
                return true;
            // With no block left to read, the thread only waits for ending.
            if (nextTop == 0)
                return false;
            const auto at = std::find_if(std::begin(slots), std::end(slots), [](const Slot& slot) {
                return slot.state == State::Free;
            });
            free = at == std::end(slots) ? nullptr : &*at;
            return free != nullptr;
        });
        if (ending)
            return;
        const std::uint64_t top = nextTop;
        // The lowest block may be short: with top 700 and blockSize 1000, it reads 700 bytes from
        // offset 0.
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, top));
        // Skips the block between, which the walk reads itself.
        nextTop = top > 2 * blockSize ? top - 2 * blockSize : 0;
        free->state = State::Reading;
        free->top = top;
        // Reading without the lock lets the walk take or release the other slot meanwhile.
        lock.unlock();
        ReadInto(*free, top, size);
        lock.lock();
        free->state = State::Ready;
        changed.notify_all();
    }
}

// The slot is this thread's while it reads: nothing else touches it.
void BlockReadAhead::ReadInto(Slot& slot, std::uint64_t top, std::size_t size) const {
    slot.block = TakenBlock{};
    slot.block.bytes = slot.bytes.data();
    slot.failure = nullptr;
    try {
        slot.block.whole = ReadWhole(read, top - size, slot.block.bytes, size);
        // Only a whole block is sieved; for a cut one, whole stays false and searched is left
        // unset.
        if (slot.block.whole) {
            slot.block.searched = true;
            slot.block.holdsString =
                sieve.FindLast(slot.block.bytes, size, &slot.block.lineEnds) != nullptr;
        }
    } catch (...) {
        slot.failure = std::current_exception();
    }
}
