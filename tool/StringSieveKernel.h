#pragma once
// The scans of StringSieve for one vector width. Each including file instantiates
// them for the width its compile options allow, all internal to that file.

#include <cstring>

#include "platform/ProcessorFeatures.h"
#include "tool/SieveScans.h"

namespace {

// The number of the highest set bit of a mask that is not 0.
unsigned HighestBit(unsigned mask) {
    unsigned long index = 0;
    _BitScanReverse(&index, mask);
    return static_cast<unsigned>(index);
}

// Whether one of the strings stands wholly in text[at, limit).
bool StandsAt(const char* text, std::size_t at, std::size_t limit, const SieveString* strings,
              std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const SieveString& s = strings[i];
        if (s.size <= limit - at && text[at] == s.text[0] &&
            std::memcmp(text + at + 1, s.text + 1, s.size - 1) == 0)
            return true;
    }
    return false;
}

// The number of set bits.
unsigned CountBits(unsigned mask) {
    mask -= (mask >> 1) & 0x55555555u;
    mask = (mask & 0x33333333u) + ((mask >> 2) & 0x33333333u);
    return (((mask + (mask >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24;
}

// As SieveScans::findLast, adding the line ends it passes to lineEnds.
const char* AddFindLastOneByOne(const char* text, std::size_t from, std::size_t to,
                                std::size_t limit, const SieveString* strings, std::size_t count,
                                std::size_t& lineEnds) {
    for (std::size_t at = to; at > from;) {
        if (text[--at] == '\n')
            ++lineEnds;
        else if (StandsAt(text, at, limit, strings, count))
            return text + at;
    }
    return nullptr;
}

// A window of V::Width starts is a candidate where the first and the last byte of
// some string both stand in their places; only candidates are compared in full,
// the highest first. The line ends are counted in the same pass. The number of
// strings is a template argument so that their bytes stay in registers.
template <typename V, std::size_t Count>
const char* FindLastInWindows(const char* text, std::size_t from, std::size_t to, std::size_t limit,
                              const SieveString* strings, std::size_t& lineEnds) {
    std::size_t reach = 0; // the furthest a string reaches past its start
    for (std::size_t i = 0; i < Count; ++i)
        reach = strings[i].size - 1 > reach ? strings[i].size - 1 : reach;
    // A window reads up to reach bytes past its last start, so windows cover the
    // starts below `top` and the ones above it are tried one by one.
    std::size_t top = limit - to >= reach ? to : limit > reach ? limit - reach : 0;
    top = top > from ? top : from;
    lineEnds = 0;
    if (const char* found = AddFindLastOneByOne(text, top, to, limit, strings, Count, lineEnds))
        return found;
    if (top - from < V::Width)
        return AddFindLastOneByOne(text, from, top, limit, strings, Count, lineEnds);

    typename V::Bytes firsts[Count], lasts[Count];
    std::size_t lastAt[Count];
    for (std::size_t i = 0; i < Count; ++i) {
        firsts[i] = V::Splat(strings[i].text[0]);
        lasts[i] = V::Splat(strings[i].text[strings[i].size - 1]);
        lastAt[i] = strings[i].size - 1;
    }
    const auto lineEnd = V::Splat('\n');
    // The window at `low`, its starts in [low, high): the highest that a string stands at,
    // with the line ends from there added to lineEnds.
    const auto findIn = [&](std::size_t low, unsigned valid, typename V::Bytes lineEnds,
                            std::size_t& counted) -> const char* {
        const char* window = text + low;
        const auto here = V::Load(window);
        auto candidates = V::Zero();
        for (std::size_t i = 0; i < Count; ++i)
            candidates = V::Or(candidates, V::And(V::Equal(here, firsts[i]),
                                                  V::Equal(V::Load(window + lastAt[i]), lasts[i])));
        for (unsigned mask = V::Mask(candidates) & valid; mask != 0;) {
            const unsigned bit = HighestBit(mask);
            if (StandsAt(text, low + bit, limit, strings, Count)) {
                counted += CountBits(V::Mask(lineEnds) & valid & (V::All << bit));
                return window + bit;
            }
            mask &= ~(1u << bit);
        }
        return nullptr;
    };
    std::size_t high = top;
    while (high - from >= V::Width) {
        // Each byte of the sums counts the line ends of up to 255 windows.
        const std::size_t windows = (high - from) / V::Width;
        const std::size_t stop = high - (windows < 255 ? windows : 255) * V::Width;
        auto sums = V::Zero();
        for (; high != stop; high -= V::Width) {
            const auto lineEndsHere = V::Equal(V::Load(text + high - V::Width), lineEnd);
            if (const char* found = findIn(high - V::Width, V::All, lineEndsHere, lineEnds)) {
                lineEnds += V::Sum(sums);
                return found;
            }
            sums = V::Subtract(sums, lineEndsHere);
        }
        lineEnds += V::Sum(sums);
    }
    if (high == from)
        return nullptr;
    // The starts left lie in a window that overlaps the one above it.
    const unsigned valid = (1u << (high - from)) - 1;
    const auto lineEndsHere = V::Equal(V::Load(text + from), lineEnd);
    if (const char* found = findIn(from, valid, lineEndsHere, lineEnds))
        return found;
    lineEnds += CountBits(V::Mask(lineEndsHere) & valid);
    return nullptr;
}

template <typename V>
const char* FindLastOf(const char* text, std::size_t from, std::size_t to, std::size_t limit,
                       const SieveString* strings, std::size_t count, std::size_t& lineEnds) {
    using Find = const char* (*)(const char*, std::size_t, std::size_t, std::size_t,
                                 const SieveString*, std::size_t&);
    static constexpr Find kFinds[kSieveStringsPerScan] = {
        FindLastInWindows<V, 1>, FindLastInWindows<V, 2>, FindLastInWindows<V, 3>,
        FindLastInWindows<V, 4>, FindLastInWindows<V, 5>, FindLastInWindows<V, 6>,
        FindLastInWindows<V, 7>, FindLastInWindows<V, 8>};
    return kFinds[count - 1](text, from, to, limit, strings, lineEnds);
}

template <typename V> std::size_t CountLineEndsIn(const char* begin, const char* end) {
    const auto lineEnd = V::Splat('\n');
    std::size_t count = 0;
    const char* at = begin;
    while (static_cast<std::size_t>(end - at) >= V::Width) {
        // Each byte of the sum counts up to 255 windows.
        const std::size_t windows = static_cast<std::size_t>(end - at) / V::Width;
        const char* stop = at + (windows < 255 ? windows : 255) * V::Width;
        auto sums = V::Zero();
        for (; at != stop; at += V::Width)
            sums = V::Subtract(sums, V::Equal(V::Load(at), lineEnd));
        count += V::Sum(sums);
    }
    for (; at != end; ++at)
        count += *at == '\n';
    return count;
}

template <typename V> const char* FindLastLineEndIn(const char* begin, const char* end) {
    const auto lineEnd = V::Splat('\n');
    const char* at = end;
    while (static_cast<std::size_t>(at - begin) >= V::Width) {
        at -= V::Width;
        if (const unsigned mask = V::Mask(V::Equal(V::Load(at), lineEnd)))
            return at + HighestBit(mask);
    }
    while (at != begin)
        if (*--at == '\n')
            return at;
    return nullptr;
}

template <typename V>
constexpr SieveScans kScans = {FindLastOf<V>, CountLineEndsIn<V>, FindLastLineEndIn<V>};

} // namespace
