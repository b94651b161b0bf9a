/*
 * Hands out the SSE2 scans: unit 2 gets the UTF-16 form, any other unit the byte form.
 */
#include "tool/SieveVectors.h"
#include "tool/Sse2Bytes.h"
#include "tool/StringSieveKernel.h"

const SieveScans* Sse2SieveScans(std::size_t unit) {
    return unit == 2 ? &kScans<Sse2Bytes, Utf16Units> : &kScans<Sse2Bytes, ByteUnits>;
}
