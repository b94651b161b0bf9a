#pragma once
// Reading a text a block at a time, and reading ahead on a second thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

// Reads `wanted` bytes of the text from `offset` into `bytes` and returns how many it
// read: fewer only where the text now ends. A failure to read is thrown.
using BlockReader =
    std::function<std::size_t(std::uint64_t offset, char* bytes, std::size_t wanted)>;

// Reads the whole range; false when the text ends before it does.
bool ReadWhole(const BlockReader& read, std::uint64_t offset, char* bytes, std::size_t wanted);

// A block as the walk takes it: `bytes` has room behind the block for the bytes the walk
// carries over from the block below.
struct TakenBlock {
    char* bytes = nullptr;
    bool whole = false;       // false: the text ended before the block did
    bool searched = false;    // the sieve looked through the block for its strings:
    bool holdsString = false; // one of them stands wholly inside it
    std::size_t lineEnds = 0; // the block's line ends, counted when it was searched
};

// Tells the system that the `size` bytes at `offset` are read soon. Only a hint: it never fails.
using ReadHint = std::function<void(std::uint64_t offset, std::uint64_t size)>;

// How a walk reads ahead once it has read `from` bytes. With `read`, a reader of its own, a
// second thread reads every other block of the largest size and searches it while the walk
// reads and searches the blocks between: copying a page-cached file is bound by memory
// bandwidth, which one thread does not use up. With `willRead`, the walk keeps the system
// fetching the bytes below the block it reads, as many as it has walked up to `window`, told
// `step` bytes at a time: a system reads ahead of forward reads only, so a walk up a log that is
// not in memory would otherwise wait for the disk at every block.
struct ReadAhead {
    explicit ReadAhead(BlockReader read = {}, std::uint64_t from = std::uint64_t{1} << 20)
        : read(std::move(read)), from(from) {}
    BlockReader read;
    std::uint64_t from;
    ReadHint willRead;
    std::uint64_t window = std::uint64_t{32} << 20;
    std::uint64_t step = std::uint64_t{8} << 20;
};
