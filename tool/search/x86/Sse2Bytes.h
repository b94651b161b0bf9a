#pragma once
// Sixteen bytes at a time with SSE2, which every x86-64 processor has. Internal to
// each file that includes it, so that files compiled for wider vectors never share
// its code.

#include <cstddef>
#include <emmintrin.h>

namespace {

struct Sse2Bytes {
    using Bytes = __m128i;
    static constexpr std::size_t Width = 16;
    static Bytes Splat(char c) { return _mm_set1_epi8(c); }
    static Bytes Load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const Bytes*>(p)); }
    static Bytes Equal(Bytes a, Bytes b) { return _mm_cmpeq_epi8(a, b); }
    static Bytes Splat16(unsigned unit) { return _mm_set1_epi16(static_cast<short>(unit)); }
    static Bytes Equal16(Bytes a, Bytes b) { return _mm_cmpeq_epi16(a, b); }
    static Bytes And(Bytes a, Bytes b) { return _mm_and_si128(a, b); }
    static Bytes Or(Bytes a, Bytes b) { return _mm_or_si128(a, b); }
    static Bytes Zero() { return _mm_setzero_si128(); }
    static Bytes Subtract(Bytes a, Bytes b) { return _mm_sub_epi8(a, b); }
    static constexpr unsigned All = 0xFFFFu; // a bit for each byte
    // Bit i is the top bit of byte i.
    static unsigned Mask(Bytes bytes) { return static_cast<unsigned>(_mm_movemask_epi8(bytes)); }
    // The sum of all bytes, each read as unsigned.
    static std::size_t Sum(Bytes bytes) {
        const __m128i sums = _mm_sad_epu8(bytes, _mm_setzero_si128());
        return static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
               static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
};

} // namespace
