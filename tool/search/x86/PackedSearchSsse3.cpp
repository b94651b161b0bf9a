// Compiled for SSSE3; used only where the processor has it.
#include "tool/search/generic/PackedSearchKernel.h"
#include "tool/search/generic/SieveVectors.h"
#include "tool/search/x86/Ssse3Bytes.h"

const PackedScans* Ssse3PackedScans(std::size_t unit) {
    return unit == 2 ? &kPackedScans<Ssse3Bytes, Utf16Units> : &kPackedScans<Ssse3Bytes, ByteUnits>;
}
