/*
 * Keeps asking the reader for whatever is still missing until the range is whole; a read that
 * returns nothing means the text ended.
 */
#include "tool/walk/BlockRead.h"

bool ReadWhole(const BlockReader& read, std::uint64_t offset, char* bytes, std::size_t wanted) {
    for (std::size_t got = 0; got < wanted;) {
        const std::size_t more = read(offset + got, bytes + got, wanted - got);
        if (more == 0)
            return false;
        got += more;
    }
    return true;
}
