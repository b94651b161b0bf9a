#pragma once
// Sixteen bytes at a time with SSSE3, which adds the shuffle to SSE2. Only for files compiled
// for SSSE3, whose code runs where the processor has it; internal to each such file.

#include <tmmintrin.h>

#include "tool/search/x86/Sse2Bytes.h"

namespace {

struct Ssse3Bytes : Sse2Bytes {
    // Byte i of the table at the index the low half of byte i of `indices` gives; 0 where its
    // top bit is set.
    static Bytes Shuffle(Bytes table, Bytes indices) { return _mm_shuffle_epi8(table, indices); }
    static void Store(char* p, Bytes bytes) {
        _mm_storeu_si128(reinterpret_cast<Bytes*>(p), bytes);
    }
    static Bytes HighHalves(Bytes bytes) {
        return _mm_and_si128(_mm_srli_epi16(bytes, 4), _mm_set1_epi8(0x0F));
    }
};

} // namespace
