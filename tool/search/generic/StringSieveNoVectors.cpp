// For processors whose vector units the sieve has no code for: it looks at one unit at a time.
#include "tool/search/generic/SieveVectors.h"

const SieveScans* Sse2SieveScans(std::size_t) {
    return nullptr;
}

const SieveScans* Avx2SieveScans(std::size_t) {
    return nullptr;
}

const PackedScans* Ssse3PackedScans(std::size_t) {
    return nullptr;
}

const PackedScans* Avx2PackedScans(std::size_t) {
    return nullptr;
}
