#include "platform/ProcessorFeatures.h"

BOOL IsProcessorFeaturePresent(DWORD feature) {
#if defined(__x86_64__) || defined(__i386__)
    // May be asked before the run-time's own start-up code has looked.
    __builtin_cpu_init();
    switch (feature) {
    case PF_SSSE3_INSTRUCTIONS_AVAILABLE:
        return __builtin_cpu_supports("ssse3") ? TRUE : FALSE;
    case PF_AVX2_INSTRUCTIONS_AVAILABLE:
        return __builtin_cpu_supports("avx2") ? TRUE : FALSE;
    default:
        return FALSE;
    }
#else
    // The only features asked about are x86 ones.
    (void)feature;
    return FALSE;
#endif
}
