#pragma once
// The packed search for one vector width and one kind of code unit. Each including file
// instantiates it for the width its compile options allow, all internal to that file.

#include <cstdint>
#include <cstring>

#include "tool/search/generic/PackedStrings.h"
#include "tool/search/generic/StringSieveKernel.h"

namespace {

// As HighestBit, compiled with the including file's options.
inline unsigned LowestBit(unsigned mask) {
    return static_cast<unsigned>(__builtin_ctz(mask));
}

// The buckets whose strings may start at `at`, by the units of their start that stand
// before limit.
template <typename U, std::size_t Sets>
std::uint32_t BucketsAt(const PackedStrings& packed, const char* text, std::size_t at,
                        std::size_t limit) {
    std::uint32_t buckets = 0;
    const std::size_t units = (limit - at) / U::Size;
    for (std::size_t set = 0; set < Sets; ++set) {
        unsigned inSet = 0xFF;
        for (std::size_t k = 0; k < kPackedUnits && k < units; ++k) {
            const auto byte = static_cast<unsigned char>(text[at + k * U::Size]);
            inSet &= packed.low[set][k][byte & 0x0F] & packed.high[set][k][byte >> 4];
        }
        buckets |= inSet << (8 * set);
    }
    return buckets;
}

// Whether a string of those buckets stands wholly in text[at, limit).
bool PackedStandsAt(const PackedStrings& packed, std::uint32_t buckets, const char* text,
                    std::size_t at, std::size_t limit) {
    const std::size_t room = limit - at;
    std::uint32_t word = 0;
    if (room >= 4)
        std::memcpy(&word, text + at, 4);
    else
        std::memcpy(&word, text + at, room);
    for (; buckets != 0; buckets &= buckets - 1) {
        const unsigned bucket = LowestBit(buckets);
        for (std::uint32_t i = packed.bucketStart[bucket]; i < packed.bucketStart[bucket + 1];
             ++i) {
            const PackedString& s = packed.strings[i];
            if (((word | s.prefixFold) & s.prefixMask) != s.prefix || s.string.size > room)
                continue;
            if (s.string.fold != nullptr
                    ? StandsInAnyCase(text + at, s.string)
                    : std::memcmp(text + at, s.string.text, s.string.size) == 0)
                return true;
        }
    }
    return false;
}

// As PackedScans::findLast, adding the line ends it passes to lineEnds.
template <typename U, std::size_t Sets>
const char* AddFindLastPackedOneByOne(const char* text, std::size_t from, std::size_t to,
                                      std::size_t limit, const PackedStrings& packed,
                                      std::size_t& lineEnds) {
    for (std::size_t at = to; at > from;) {
        at -= U::Size;
        if (U::IsLineEnd(text + at)) {
            ++lineEnds;
            continue;
        }
        const std::uint32_t buckets = BucketsAt<U, Sets>(packed, text, at, limit);
        if (buckets != 0 && PackedStandsAt(packed, buckets, text, at, limit))
            return text + at;
    }
    return nullptr;
}

// Each start of a window is looked up by the halves of its units' first bytes in the
// buckets' tables, a shuffle each, and only a start that some bucket lets through on all
// of them is compared with that bucket's strings.
template <typename V, typename U, std::size_t Sets>
const char* FindLastPacked(const char* text, std::size_t from, std::size_t to, std::size_t limit,
                           const PackedStrings& packed, std::size_t& lineEnds) {
    // A window reads this far past its last start; the starts above `top` are tried one by one.
    constexpr std::size_t reach = (kPackedUnits - 1) * U::Size;
    std::size_t top = limit - to >= reach ? to : limit > reach ? limit - reach : 0;
    top = top > from ? from + (top - from) / U::Size * U::Size : from;
    lineEnds = 0;
    if (const char* found =
            AddFindLastPackedOneByOne<U, Sets>(text, top, to, limit, packed, lineEnds))
        return found;
    if (top - from < V::Width)
        return AddFindLastPackedOneByOne<U, Sets>(text, from, top, limit, packed, lineEnds);

    typename V::Bytes lows[Sets][kPackedUnits], highs[Sets][kPackedUnits];
    for (std::size_t set = 0; set < Sets; ++set)
        for (std::size_t k = 0; k < kPackedUnits; ++k) {
            lows[set][k] = V::Load(reinterpret_cast<const char*>(packed.low[set][k]));
            highs[set][k] = V::Load(reinterpret_cast<const char*>(packed.high[set][k]));
        }
    const auto lowHalves = V::Splat(0x0F);
    // The buckets that each start of the last window with candidates lets through, by set.
    alignas(32) unsigned char passed[Sets][V::Width];
    const char* passedFor = nullptr;
    const auto candidates = [&](const char* window) {
        typename V::Bytes lowIndices[kPackedUnits], highIndices[kPackedUnits];
        for (std::size_t k = 0; k < kPackedUnits; ++k) {
            const auto bytes = V::Load(window + k * U::Size);
            lowIndices[k] = V::And(bytes, lowHalves);
            highIndices[k] = V::HighHalves(bytes);
        }
        typename V::Bytes buckets[Sets];
        unsigned mask = 0;
        for (std::size_t set = 0; set < Sets; ++set) {
            buckets[set] = V::And(V::Shuffle(lows[set][0], lowIndices[0]),
                                  V::Shuffle(highs[set][0], highIndices[0]));
            for (std::size_t k = 1; k < kPackedUnits; ++k)
                buckets[set] =
                    V::And(buckets[set], V::And(V::Shuffle(lows[set][k], lowIndices[k]),
                                                V::Shuffle(highs[set][k], highIndices[k])));
            mask |= V::Mask(V::Equal(buckets[set], V::Zero())) ^ V::All;
        }
        if (mask != 0) {
            for (std::size_t set = 0; set < Sets; ++set)
                V::Store(reinterpret_cast<char*>(passed[set]), buckets[set]);
            passedFor = window;
        }
        return mask;
    };
    const auto standsAt = [&](std::size_t at) {
        const auto i = static_cast<std::size_t>(text + at - passedFor);
        std::uint32_t buckets = 0;
        for (std::size_t set = 0; set < Sets; ++set)
            buckets |= static_cast<std::uint32_t>(passed[set][i]) << (8 * set);
        return PackedStandsAt(packed, buckets, text, at, limit);
    };
    return AddFindLastInWindows<V, U>(text, from, top, candidates, standsAt, lineEnds);
}

template <typename V, typename U>
constexpr PackedScans kPackedScans = {{FindLastPacked<V, U, 1>, FindLastPacked<V, U, 2>,
                                       FindLastPacked<V, U, 3>, FindLastPacked<V, U, 4>}};

} // namespace
