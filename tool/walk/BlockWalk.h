#pragma once
// The walk of a text that is read from its bottom upwards, a block at a time:
// only the blocks that the walk reaches are read, and only a few are held at once.

#include <cstddef>
#include <cstdint>

#include "tool/walk/BlockRead.h"
#include "tool/walk/LineMatch.h"
#include "tool/walk/LineSignal.h"
#include "tool/search/StringSieve.h"

// The bottom block is small, since most verdicts come from the last lines; each block
// above is twice the size of the one below, up to the largest.
struct BlockSizes {
    std::size_t first = std::size_t{16} << 10;
    std::size_t largest = std::size_t{256} << 10;
};

// Walks the `size` bytes that `read` gives, with the lines, numbers and result that
// the whole text held at once gives. A text that turns out shorter than `size` (it was
// cut while it was walked) ends the walk there, as if its top had been reached: the
// lines read whole have been walked, and nothing else is. With a sieve, only the lines
// that hold one of its strings are emitted, and the others are counted (see
// WalkPieceFromBottom). A text that starts with FF FE is UTF-16LE, whose lines are
// emitted as UTF-8. With `readAhead`, a walk that has gone far enough tells the system of
// the blocks it reads next, and one that searches with a sieve reads on two threads. With
// `decide`, over the strings that the sieve was made from, a line longer than the largest
// block is never held: it is decided as it is read and emitted as the stand-in that LongLine
// describes; without it, such a line is read whole. With `utf16`, a text without the mark
// is UTF-16LE too.
int WalkBlocksFromBottom(const BlockReader& read, std::uint64_t size, LineSignal& signal,
                         long long& lineCounter, BlockSizes sizes = {},
                         const StringSieve* sieve = nullptr, const ReadAhead* readAhead = nullptr,
                         const LineDecider* decide = nullptr, bool utf16 = false);
