#pragma once
// The sieve's scans and its packed search on the processor's vector units, for a unit of 1 or 2
// bytes; nullptr in a build for a processor without them, where they look at one unit at a time.

#include <cstddef>

#include "tool/search/generic/PackedStrings.h"
#include "tool/search/generic/SieveScans.h"

const SieveScans* Sse2SieveScans(std::size_t unit);
const SieveScans* Avx2SieveScans(std::size_t unit);
const PackedScans* Ssse3PackedScans(std::size_t unit);
const PackedScans* Avx2PackedScans(std::size_t unit);
