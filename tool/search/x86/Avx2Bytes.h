#pragma once
// Thirty-two bytes at a time with AVX2. Only for files compiled for AVX2, whose
// code runs where the processor has it; internal to each such file.

#include <cstddef>
#include <immintrin.h>

namespace {

struct Avx2Bytes {
    using Bytes = __m256i;
    static constexpr std::size_t Width = 32;
    static Bytes Splat(char c) { return _mm256_set1_epi8(c); }
    static Bytes Load(const char* p) {
        return _mm256_loadu_si256(reinterpret_cast<const Bytes*>(p));
    }
    static void Store(char* p, Bytes bytes) {
        _mm256_storeu_si256(reinterpret_cast<Bytes*>(p), bytes);
    }
    static Bytes Equal(Bytes a, Bytes b) { return _mm256_cmpeq_epi8(a, b); }
    static Bytes Splat16(unsigned unit) { return _mm256_set1_epi16(static_cast<short>(unit)); }
    static Bytes Equal16(Bytes a, Bytes b) { return _mm256_cmpeq_epi16(a, b); }
    static Bytes And(Bytes a, Bytes b) { return _mm256_and_si256(a, b); }
    static Bytes Or(Bytes a, Bytes b) { return _mm256_or_si256(a, b); }
    static Bytes Zero() { return _mm256_setzero_si256(); }
    static Bytes Subtract(Bytes a, Bytes b) { return _mm256_sub_epi8(a, b); }
    // Byte i of the table's half that byte i stands in, at the index the low half of byte i of
    // `indices` gives; 0 where its top bit is set.
    static Bytes Shuffle(Bytes table, Bytes indices) { return _mm256_shuffle_epi8(table, indices); }
    static Bytes HighHalves(Bytes bytes) {
        return _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
    }
    static constexpr unsigned All = 0xFFFFFFFFu; // a bit for each byte
    // Bit i is the top bit of byte i.
    static unsigned Mask(Bytes bytes) { return static_cast<unsigned>(_mm256_movemask_epi8(bytes)); }
    // The sum of all bytes, each read as unsigned.
    static std::size_t Sum(Bytes bytes) {
        const __m256i sums = _mm256_sad_epu8(bytes, _mm256_setzero_si256());
        return static_cast<std::size_t>(_mm256_extract_epi64(sums, 0)) +
               static_cast<std::size_t>(_mm256_extract_epi64(sums, 1)) +
               static_cast<std::size_t>(_mm256_extract_epi64(sums, 2)) +
               static_cast<std::size_t>(_mm256_extract_epi64(sums, 3));
    }
};

} // namespace
