#pragma once
// The one place that chooses the sieve's scans, and its packed search, for a vector width and a
// code unit.

#include <cstddef>

#include "tool/search/generic/PackedStrings.h"
#include "tool/search/generic/SieveScans.h"

// The scans of that width where this processor and build have it, else the narrower ones
// down to a unit at a time; `unit` is 1, or 2 for UTF-16LE.
const SieveScans& ScansFor(VectorWidth vectors, std::size_t unit);

// The same for the packed search, whose 16-byte vectors need SSSE3.
const PackedScans& PackedScansFor(VectorWidth vectors, std::size_t unit);
