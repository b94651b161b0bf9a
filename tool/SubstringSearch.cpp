/*
 * Dispatches FindStringKinds by text size and processor. No strings give 0, texts of 32 bytes or
 * more take the AVX2 window loop where the processor has it, texts of 16 or more the SSE2 loop,
 * and shorter texts a byte loop.
 */
#include "tool/SubstringSearch.h"

#include "platform/ProcessorFeatures.h"
#include "tool/Sse2Bytes.h"
#include "tool/SubstringSearchKernel.h"

unsigned FindStringKindsAvx2(const char* text, std::size_t size, const SearchString* strings,
                             std::size_t count, unsigned decisive);

namespace {

unsigned FindInShortText(const char* text, const SearchString* strings, std::size_t count,
                         unsigned decisive) {
    unsigned kinds = 0;
    // Stops at the first zero byte or once a decisive kind has been found.
    for (std::size_t at = 0; text[at] != '\0' && (kinds & decisive) == 0; ++at)
        kinds |= KindsAt(text, at, strings, count);
    return kinds;
}

// Tested once, during static initialization, rather than on each call.
const bool hasAvx2 = IsProcessorFeaturePresent(PF_AVX2_INSTRUCTIONS_AVAILABLE) != FALSE;

} // namespace

unsigned FindStringKinds(const char* text, std::size_t size, const SearchString* strings,
                         std::size_t count, unsigned decisive) {
    if (count == 0)
        return 0;
    if (size >= 32 && hasAvx2)
        return FindStringKindsAvx2(text, size, strings, count, decisive);
    if (size >= 16)
        return FindInWindows<Sse2Bytes>(text, size, strings, count, decisive);
    return FindInShortText(text, strings, count, decisive);
}
