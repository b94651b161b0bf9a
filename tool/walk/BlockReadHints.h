#pragma once
// What a walk upwards tells the system of the blocks it reads next.

#include <cstdint>

#include "tool/walk/BlockRead.h"

class BlockReadHints {
  public:
    // For a walk of a text of `size` bytes; without a ReadHint in `ahead`, it tells nothing.
    BlockReadHints(const ReadAhead* ahead, std::uint64_t size);

    // The walk reads next the bytes from `bottom` up to `top`. Once it has read ReadAhead::from
    // bytes, the system is told of the bytes below them (as many as it has walked, up to the
    // window), the nearest step first, and never of a byte above the walk's top or one it was
    // told of before.
    void Before(std::uint64_t bottom, std::uint64_t top);

  private:
    const ReadAhead* const ahead;
    const std::uint64_t size;
    std::uint64_t told; // the lowest offset told of so far
};
