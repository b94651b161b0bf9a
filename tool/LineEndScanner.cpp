/*
 * Load fills the mask that LastAtOrBefore searches: bit i is set when byte i of the 64-byte block
 * at `block` is a line end.
 */
#include "tool/LineEndScanner.h"

#include <emmintrin.h>

void LineEndScanner::Load(std::size_t block) {
    loaded = block;
    mask = 0;
    const char* bytes = text + block;
    if (block + kBlockSize > size) {
        // The last, partial block: never read past the text.
        for (std::size_t i = 0; block + i < size; ++i)
            if (bytes[i] == '\n')
                mask |= std::uint64_t{1} << i;
        return;
    }
    const __m128i newline = _mm_set1_epi8('\n');
    // Four SSE2 compares of 16 bytes each; each movemask gives 16 bits, shifted up to its chunk's
    // place in the mask.
    for (std::size_t i = 0; i < kBlockSize; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        mask |= static_cast<std::uint64_t>(static_cast<unsigned>(
                    _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, newline))))
                << i;
    }
}
