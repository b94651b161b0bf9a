#pragma once
// The second thread of a long walk: it reads every other block of the largest size,
// and looks through each for the sieve's strings, while the walk
// reads and walks the blocks between them. Each thread then reads into memory
// that stays in its own processor's cache.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "tool/walk/BlockRead.h"
#include "tool/search/StringSieve.h"

class BlockReadAhead {
  public:
    // Blocks of `blockSize` bytes, each with as much room behind it: the walk carries
    // over no more than a block. Each block is searched with the sieve as it is read.
    BlockReadAhead(const BlockReader& read, std::size_t blockSize, const StringSieve& sieve);
    BlockReadAhead(const BlockReadAhead&) = delete;
    BlockReadAhead& operator=(const BlockReadAhead&) = delete;
    ~BlockReadAhead();

    // Takes the blocks that end at base - blockSize, base - 3 * blockSize, and so on
    // down to the start of the text: the second, fourth, ... below `base`. Once only; when
    // no thread or no memory for it can be had, the walk reads every block itself.
    void Start(std::uint64_t base);
    bool IsRunning() const { return running; }
    // Whether the block that ends at `top` is one of those it takes.
    bool Reads(std::uint64_t top) const;
    // Waits for that block, which is the walk's until Release or the next Take;
    // a failure to read it is thrown here.
    TakenBlock Take(std::uint64_t top);
    void Release();

  private:
    enum class State { Free, Reading, Ready, Taken };
    struct Slot {
        std::vector<char> bytes;
        State state = State::Free;
        std::uint64_t top = 0;
        TakenBlock block;
        std::exception_ptr failure;
    };

    void FreeTaken();
    void Serve();
    void ReadInto(Slot& slot, std::uint64_t top, std::size_t size) const;

    const BlockReader& read;
    const std::size_t blockSize;
    const StringSieve& sieve;
    bool running = false;
    std::uint64_t base = 0;

    std::mutex mutex;
    std::condition_variable changed;
    Slot slots[2];
    std::uint64_t nextTop = 0; // the top of the next block the thread reads; 0: none
    bool ending = false;
    std::thread thread;
    bool noThread = false; // none could start: the walk reads every block itself
};
