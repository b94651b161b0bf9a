// Compiled for AVX2; used only where the processor has it.
#include "tool/Avx2Bytes.h"
#include "tool/StringSieveKernel.h"

const SieveScans& Avx2SieveScans() {
    return kScans<Avx2Bytes>;
}
