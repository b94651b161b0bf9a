#include "tool/SubstringSearch.h"

#include <emmintrin.h>

#include "platform/ProcessorFeatures.h"
#include "tool/SubstringSearchKernel.h"

unsigned FindStringKindsAvx2(const char* text, std::size_t size, const SearchString* strings,
                             std::size_t count, unsigned decisive);

namespace {

struct Sse2 {
    using Bytes = __m128i;
    static constexpr std::size_t Width = 16;
    static Bytes Splat(char c) { return _mm_set1_epi8(c); }
    static Bytes Load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const Bytes*>(p)); }
    static Bytes Pairs(Bytes here, Bytes first, Bytes next, Bytes second) {
        return _mm_and_si128(_mm_cmpeq_epi8(here, first), _mm_cmpeq_epi8(next, second));
    }
    static Bytes Or(Bytes left, Bytes right) { return _mm_or_si128(left, right); }
    static unsigned Mask(Bytes bytes) { return static_cast<unsigned>(_mm_movemask_epi8(bytes)); }
    static unsigned ZeroMask(Bytes here) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, _mm_setzero_si128())));
    }
};

unsigned FindInShortText(const char* text, const SearchString* strings, std::size_t count,
                         unsigned decisive) {
    unsigned kinds = 0;
    for (std::size_t at = 0; text[at] != '\0' && (kinds & decisive) == 0; ++at)
        kinds |= KindsAt(text, at, strings, count);
    return kinds;
}

const bool hasAvx2 = IsProcessorFeaturePresent(PF_AVX2_INSTRUCTIONS_AVAILABLE) != FALSE;

} // namespace

unsigned FindStringKinds(const char* text, std::size_t size, const SearchString* strings,
                         std::size_t count, unsigned decisive) {
    if (count == 0)
        return 0;
    if (size >= 32 && hasAvx2)
        return FindStringKindsAvx2(text, size, strings, count, decisive);
    if (size >= 16)
        return FindInWindows<Sse2>(text, size, strings, count, decisive);
    return FindInShortText(text, strings, count, decisive);
}
