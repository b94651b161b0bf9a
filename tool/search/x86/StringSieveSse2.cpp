/*
 * Hands out the sieve's SSE2 scans: the UTF-16 ones for a unit of 2, else the byte ones.
 */
#include "tool/search/generic/SieveVectors.h"
#include "tool/search/x86/Sse2Bytes.h"
#include "tool/search/generic/StringSieveKernel.h"

const SieveScans* Sse2SieveScans(std::size_t unit) {
    return unit == 2 ? &kScans<Sse2Bytes, Utf16Units> : &kScans<Sse2Bytes, ByteUnits>;
}
