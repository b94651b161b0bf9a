#pragma once
// What the processor can do, as far as the code asks.

#ifdef _WIN32
#include "platform/Win32.h"
#else
#include "platform/Types.h"

#define PF_SSSE3_INSTRUCTIONS_AVAILABLE 36U
#define PF_AVX2_INSTRUCTIONS_AVAILABLE 40U

// Whether the processor, and the system with it, supports the feature.
BOOL IsProcessorFeaturePresent(DWORD feature);
#endif
