#include "platform/ProcessorFeatures.h"

BOOL IsProcessorFeaturePresent(DWORD feature) {
#if defined(__x86_64__) || defined(__i386__)
    // May be asked before the run-time's own start-up code has looked.
    __builtin_cpu_init();
    return feature == PF_AVX2_INSTRUCTIONS_AVAILABLE && __builtin_cpu_supports("avx2") ? TRUE
                                                                                       : FALSE;
#else
    // The only feature asked about is an x86 one.
    (void)feature;
    return FALSE;
#endif
}
