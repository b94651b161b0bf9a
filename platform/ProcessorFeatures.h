#pragma once
// What the processor can do, as far as the code asks.

#ifdef _WIN32
#include <intrin.h>

#include "platform/Win32.h"
#else
#include "platform/Types.h"

#define PF_AVX2_INSTRUCTIONS_AVAILABLE 40U

// Whether the processor, and the system with it, supports the feature.
BOOL IsProcessorFeaturePresent(DWORD feature);

// Finds the lowest set bit of mask: stores its number in *index and returns 1,
// or returns 0 when mask is 0.
inline unsigned char _BitScanForward(unsigned long* index, unsigned long mask) {
    if (mask == 0)
        return 0;
    *index = static_cast<unsigned long>(__builtin_ctzl(mask));
    return 1;
}

// Finds the highest set bit of mask, as _BitScanForward finds the lowest.
inline unsigned char _BitScanReverse(unsigned long* index, unsigned long mask) {
    if (mask == 0)
        return 0;
    *index = static_cast<unsigned long>(sizeof mask * 8 - 1 - __builtin_clzl(mask));
    return 1;
}
#endif
