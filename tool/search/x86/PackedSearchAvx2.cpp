// Compiled for AVX2; used only where the processor has it.
#include "tool/search/generic/PackedSearchKernel.h"
#include "tool/search/generic/SieveVectors.h"
#include "tool/search/x86/Avx2Bytes.h"

const PackedScans* Avx2PackedScans(std::size_t unit) {
    return unit == 2 ? &kPackedScans<Avx2Bytes, Utf16Units> : &kPackedScans<Avx2Bytes, ByteUnits>;
}
