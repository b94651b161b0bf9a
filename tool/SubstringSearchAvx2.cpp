// Compiled for AVX2; called only where the processor has it.
#include <immintrin.h>

#include "tool/SubstringSearchKernel.h"

namespace {

struct Avx2 {
    using Bytes = __m256i;
    static constexpr std::size_t Width = 32;
    static Bytes Splat(char c) { return _mm256_set1_epi8(c); }
    static Bytes Load(const char* p) { return _mm256_loadu_si256(reinterpret_cast<const Bytes*>(p)); }
    static Bytes Pairs(Bytes here, Bytes first, Bytes next, Bytes second) {
        return _mm256_and_si256(_mm256_cmpeq_epi8(here, first), _mm256_cmpeq_epi8(next, second));
    }
    static Bytes Or(Bytes left, Bytes right) { return _mm256_or_si256(left, right); }
    static unsigned Mask(Bytes bytes) { return static_cast<unsigned>(_mm256_movemask_epi8(bytes)); }
    static unsigned ZeroMask(Bytes here) {
        return static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(here, _mm256_setzero_si256())));
    }
};

} // namespace

unsigned FindStringKindsAvx2(const char* text, std::size_t size, const SearchString* strings,
                             std::size_t count, unsigned decisive) {
    return FindInWindows<Avx2>(text, size, strings, count, decisive);
}
