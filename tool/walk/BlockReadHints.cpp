#include "tool/walk/BlockReadHints.h"

#include <algorithm>

BlockReadHints::BlockReadHints(const ReadAhead* ahead, std::uint64_t size)
    : ahead(ahead != nullptr && ahead->willRead && ahead->step > 0 ? ahead : nullptr), size(size),
      told(size) {}

void BlockReadHints::Before(std::uint64_t bottom, std::uint64_t top) {
    // A verdict near the bottom, where most come from, must not pay for hints it never uses.
    if (ahead == nullptr || size - top < ahead->from)
        return;
    told = std::min(told, bottom);
    // The window grows with the walk, as the kernel's own read-ahead does: a walk that ends a
    // few MiB up should not have the disk fetch tens of MiB it never reads.
    const std::uint64_t window = std::min(ahead->window, std::max(ahead->step, size - top));
    // Step by step, nearest first: a system may fetch only the start of a larger range (Linux:
    // as much as its read-ahead for the disk), which would leave out the bytes needed first.
    while (told > 0 && bottom - told < window) {
        const std::uint64_t step = std::min(ahead->step, told);
        ahead->willRead(told - step, step);
        told -= step;
    }
}
