// Compiled for AVX2; used only where the processor has it.
#include "tool/Avx2Bytes.h"
#include "tool/SieveVectors.h"
#include "tool/StringSieveKernel.h"

const SieveScans* Avx2SieveScans(std::size_t unit) {
    return unit == 2 ? &kScans<Avx2Bytes, Utf16Units> : &kScans<Avx2Bytes, ByteUnits>;
}
