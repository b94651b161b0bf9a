#pragma once
// Finds the line ends of a text from the bottom up, sixty-four bytes at a time:
// one mask of line ends per block serves every line in it, where a search call
// per line would pay its set-up for each short line.

#include <cstddef>
#include <cstdint>

class LineEndScanner {
  public:
    LineEndScanner(const char* text, std::size_t size) : text(text), size(size) {}

    // The last '\n' at or before `position` (inside the text), or null.
    const char* LastAtOrBefore(const char* position) {
        const auto offset = static_cast<std::size_t>(position - text);
        std::size_t block = offset & ~kBlockMask;
        if (block != loaded)
            Load(block);
        std::uint64_t ends = mask & (~std::uint64_t{0} >> (kBlockMask - (offset - block)));
        while (ends == 0) {
            if (block == 0)
                return nullptr;
            block -= kBlockSize;
            Load(block);
            ends = mask;
        }
        return text + block + kBlockMask - static_cast<std::size_t>(__builtin_clzll(ends));
    }

  private:
    static constexpr std::size_t kBlockSize = 64;
    static constexpr std::size_t kBlockMask = kBlockSize - 1;

    void Load(std::size_t block);

    const char* text;
    std::size_t size;
    std::size_t loaded = ~std::size_t{0};
    std::uint64_t mask = 0;
};
