#include "tool/BlockRead.h"

#include <algorithm>
#include <cstring>

// Returns a reader over memory that copies at most wanted bytes from offset and gives 0 at or past
// the end; for example, size 10, offset 8 and wanted 4 give 2.
BlockReader MemoryReader(const char* text, std::uint64_t size) {
    return [text, size](std::uint64_t offset, char* bytes, std::size_t wanted) {
        const std::size_t got =
            offset >= size
                ? 0
                : static_cast<std::size_t>(std::min<std::uint64_t>(wanted, size - offset));
        std::memcpy(bytes, text + offset, got);
        return got;
    };
}

bool ReadWhole(const BlockReader& read, std::uint64_t offset, char* bytes, std::size_t wanted) {
    // Loops because a reader may return fewer bytes than asked; a zero return means the text ended
    // first.
    for (std::size_t got = 0; got < wanted;) {
        const std::size_t more = read(offset + got, bytes + got, wanted - got);
        if (more == 0)
            return false;
        got += more;
    }
    return true;
}
