#pragma once
// The walk of a text held in memory, for the tests, fuzz targets and benchmarks: the
// block walk over a reader of that memory.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "tool/walk/BlockRead.h"
#include "tool/walk/BlockWalk.h"

// Reads the `size` bytes at `text`, which must outlive the reader.
inline BlockReader MemoryReader(const char* text, std::uint64_t size) {
    return [text, size](std::uint64_t offset, char* bytes, std::size_t wanted) {
        const std::size_t got =
            offset >= size
                ? 0
                : static_cast<std::size_t>(std::min<std::uint64_t>(wanted, size - offset));
        std::memcpy(bytes, text + offset, got);
        return got;
    };
}

// Emits each line, bottom first, until an emission returns non-zero, and returns that
// value (0 when none did). lineCounter ends as the number of lines handed on.
inline int WalkLinesFromBottom(const char* text, std::uint64_t size, LineSignal& signal,
                               long long& lineCounter) {
    lineCounter = 0;
    if (text == nullptr)
        return 0;
    return WalkBlocksFromBottom(MemoryReader(text, size), size, signal, lineCounter);
}
