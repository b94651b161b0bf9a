#pragma once
// Reading a text a block at a time.

#include <cstddef>
#include <cstdint>
#include <functional>

// Reads `wanted` bytes of the text from `offset` into `bytes` and returns how many it
// read: fewer only where the text now ends. A failure to read is thrown. A walk that
// reads ahead calls it from two threads at once.
using BlockReader =
    std::function<std::size_t(std::uint64_t offset, char* bytes, std::size_t wanted)>;

// Reads the whole range; false when the text ends before it does.
bool ReadWhole(const BlockReader& read, std::uint64_t offset, char* bytes, std::size_t wanted);
