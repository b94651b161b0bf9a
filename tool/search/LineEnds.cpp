/*
 * Finds and counts line ends, where a unit of 2 only counts a '\n' whose unit starts at an even
 * offset from `begin`; finding the last one and counting go to the scans chosen for the vector
 * width.
 */
#include "tool/search/LineEnds.h"

#include <cstring>

#include "tool/search/ScanDispatch.h"

const char* FindFirstLineEnd(const char* begin, const char* end, std::size_t unit) {
    for (const char* at = begin; at < end; at += unit) {
        // memchr may stop on any byte, even the second byte of a unit.
        at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        if (at == nullptr)
            return nullptr;
        // With unit 2, a '\n' at offset 5 moves back to 4. If it is not a line end there, the loop
        // goes on from 6.
        at -= static_cast<std::size_t>(at - begin) % unit; // the unit that holds the byte
        if (IsLineEnd(at, unit))
            return at;
    }
    return nullptr;
}

const char* FindLastLineEnd(const char* begin, const char* end, std::size_t unit,
                            VectorWidth vectors) {
    return ScansFor(vectors, unit).findLastLineEnd(begin, end);
}

std::size_t CountLineEnds(const char* begin, const char* end, std::size_t unit,
                          VectorWidth vectors) {
    return ScansFor(vectors, unit).countLineEnds(begin, end);
}
