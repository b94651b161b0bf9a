#pragma once
// The strings of the packed search as its scans read them: sorted into buckets, eight to a set,
// with tables that tell, by the low and the high half of the first byte of a string's first
// units, the buckets of a set whose strings may start where those bytes stand.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tool/search/generic/SieveScans.h"

// The units at the start of a string whose first bytes a place is sifted by.
constexpr std::size_t kPackedUnits = 4;
// Each set of eight buckets costs a lookup more per byte, and lets fewer places through.
constexpr std::size_t kPackedSets = 4;

struct PackedString {
    // Its first four bytes, or all of a shorter one, as a word read from the text holds them,
    // and their fold bytes, to be ORed into the text's.
    std::uint32_t prefix;
    std::uint32_t prefixMask;
    std::uint32_t prefixFold;
    SieveString string;
};

struct PackedStrings {
    // By set and unit, a bit for each bucket of the set by each value of a half byte; each
    // table twice over, as 32-byte vectors look up within each of their halves.
    alignas(32) unsigned char low[kPackedSets][kPackedUnits][32];
    alignas(32) unsigned char high[kPackedSets][kPackedUnits][32];
    std::vector<PackedString> strings;              // bucket by bucket
    std::uint32_t bucketStart[8 * kPackedSets + 1]; // bucket b of set s is 8 * s + b
};

// The packed search of one vector width.
struct PackedScans {
    using FindLast = const char* (*)(const char* text, std::size_t from, std::size_t to,
                                     std::size_t limit, const PackedStrings& strings,
                                     std::size_t& lineEnds);
    // As SieveScans::findLast, for any number of strings, by the number of sets less one.
    FindLast findLast[kPackedSets];
};
