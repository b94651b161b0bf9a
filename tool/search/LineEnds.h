#pragma once
// Line ends, as every walk and the sieve find and count them: '\n', or with 2-byte units the
// unit 0A 00 at an even offset from where the text starts.

#include <cstddef>

#include "tool/search/generic/SieveScans.h"

// Whether a line end starts at `at`.
inline bool IsLineEnd(const char* at, std::size_t unit) {
    return at[0] == '\n' && (unit == 1 || at[1] == '\0');
}

// The first line end in [begin, end), or null.
const char* FindFirstLineEnd(const char* begin, const char* end, std::size_t unit = 1);

// The last line end in [begin, end), or null.
const char* FindLastLineEnd(const char* begin, const char* end, std::size_t unit = 1,
                            VectorWidth vectors = VectorWidth::Best);

// The number of line ends in [begin, end).
std::size_t CountLineEnds(const char* begin, const char* end, std::size_t unit = 1,
                          VectorWidth vectors = VectorWidth::Best);
