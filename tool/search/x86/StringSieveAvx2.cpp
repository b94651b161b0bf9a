// Compiled for AVX2; used only where the processor has it.
#include "tool/search/x86/Avx2Bytes.h"
#include "tool/search/generic/SieveVectors.h"
#include "tool/search/generic/StringSieveKernel.h"

const SieveScans* Avx2SieveScans(std::size_t unit) {
    return unit == 2 ? &kScans<Avx2Bytes, Utf16Units> : &kScans<Avx2Bytes, ByteUnits>;
}
