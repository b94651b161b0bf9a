#include "tool/LineWalk.h"

#include <algorithm>
#include <cstring>

#include "tool/BlockWalk.h"

int WalkLinesFromBottom(const char* text, std::uint64_t size, LineSignal& signal,
                        long long& lineCounter) {
    lineCounter = 0;
    if (text == nullptr)
        return 0;
    const BlockReader read = [text, size](std::uint64_t offset, char* bytes, std::size_t wanted) {
        const std::size_t got =
            offset >= size
                ? 0
                : static_cast<std::size_t>(std::min<std::uint64_t>(wanted, size - offset));
        std::memcpy(bytes, text + offset, got);
        return got;
    };
    return WalkBlocksFromBottom(read, size, signal, lineCounter);
}
