#pragma once
// The walk of a text that is read from its bottom upwards, a block at a time:
// only the blocks that the walk reaches are read, and only a few are held at once.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "tool/LineSignal.h"
#include "tool/StringSieve.h"

// Reads `wanted` bytes of the text from `offset` into `bytes` and returns how many it
// read: fewer only where the text now ends. A failure to read is thrown.
using BlockReader =
    std::function<std::size_t(std::uint64_t offset, char* bytes, std::size_t wanted)>;

// The bottom block is small, since most verdicts come from the last lines; each block
// above is twice the size of the one below, up to the largest.
struct BlockSizes {
    std::size_t first = std::size_t{16} << 10;
    std::size_t largest = std::size_t{256} << 10;
};

// Walks the `size` bytes that `read` gives, with the lines, numbers and result that
// WalkLinesFromBottom gives for the same bytes held at once. A text that turns out
// shorter than `size` (it was cut while it was walked) ends the walk there, as if its
// top had been reached: the lines read whole have been walked, and nothing else is.
// With a sieve, only the lines that hold one of its strings are emitted, and the
// others are counted (see WalkSievedPieceFromBottom).
int WalkBlocksFromBottom(const BlockReader& read, std::uint64_t size, LineSignal& signal,
                         long long& lineCounter, BlockSizes sizes = {},
                         const StringSieve* sieve = nullptr);
