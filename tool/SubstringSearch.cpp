#include "tool/SubstringSearch.h"

#include <cstring>
#include <emmintrin.h>

namespace {

unsigned KindsAt(const char* text, std::size_t textLength, std::size_t at,
                 const SearchString* strings, std::size_t count) {
    unsigned kinds = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const SearchString& s = strings[i];
        if (at + s.length <= textLength && text[at] == s.text[0] && text[at + 1] == s.text[1] &&
            std::memcmp(text + at + 2, s.text + 2, s.length - 2) == 0)
            kinds |= s.kind;
    }
    return kinds;
}

} // namespace

// Sixteen positions at a time, a position is a candidate when the first two
// bytes of some string stand there; only candidates are compared in full.
unsigned FindStringKinds(const char* text, std::size_t textLength, const SearchString* strings,
                         std::size_t count, unsigned decisive) {
    unsigned kinds = 0;
    if (textLength < 16) {
        for (std::size_t at = 0; at + 1 < textLength && (kinds & decisive) == 0; ++at)
            kinds |= KindsAt(text, textLength, at, strings, count);
        return kinds;
    }
    __m128i firsts[kMaxStringsPerPass];
    __m128i seconds[kMaxStringsPerPass];
    for (std::size_t i = 0; i < count; ++i) {
        firsts[i] = _mm_set1_epi8(strings[i].text[0]);
        seconds[i] = _mm_set1_epi8(strings[i].text[1]);
    }
    // The last window overlaps the one before; text[textLength] is readable.
    for (std::size_t at = 0;; at += 16) {
        const bool lastWindow = at + 16 >= textLength;
        if (lastWindow)
            at = textLength - 16;
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 1));
        __m128i hits = _mm_and_si128(_mm_cmpeq_epi8(here, firsts[0]), _mm_cmpeq_epi8(next, seconds[0]));
        for (std::size_t i = 1; i < count; ++i)
            hits = _mm_or_si128(hits, _mm_and_si128(_mm_cmpeq_epi8(here, firsts[i]),
                                                    _mm_cmpeq_epi8(next, seconds[i])));
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0;
             mask &= mask - 1) {
            kinds |= KindsAt(text, textLength, at + static_cast<std::size_t>(__builtin_ctz(mask)),
                             strings, count);
            if ((kinds & decisive) != 0)
                return kinds;
        }
        if (lastWindow)
            return kinds;
    }
}
