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

const char* FindLastOneByOne(const char* text, std::size_t from, std::size_t to, std::size_t limit,
                             const SieveString* strings, std::size_t count) {
    for (std::size_t at = to; at > from;)
        if (StandsAt(text, --at, limit, strings, count))
            return text + at;
    return nullptr;
}

// A window of V::Width starts is a candidate where the first and the last byte of
// some string both stand in their places; only candidates are
// compared in full, the highest first. The number of strings is a template
// argument so that their bytes stay in registers.
template <typename V, std::size_t Count>
const char* FindLastInWindows(const char* text, std::size_t from, std::size_t to, std::size_t limit,
                              const SieveString* strings) {
    std::size_t reach = 0; // the furthest a string reaches past its start
    for (std::size_t i = 0; i < Count; ++i)
        reach = strings[i].size - 1 > reach ? strings[i].size - 1 : reach;
    // A window reads up to reach bytes past its last start, so windows cover the
    // starts below `top` and the ones above it are tried one by one.
    std::size_t top = limit - to >= reach ? to : limit > reach ? limit - reach : 0;
    top = top > from ? top : from;
    if (const char* found = FindLastOneByOne(text, top, to, limit, strings, Count))
        return found;
    if (top - from < V::Width)
        return FindLastOneByOne(text, from, top, limit, strings, Count);

    typename V::Bytes firsts[Count], lasts[Count];
    std::size_t lastAt[Count];
    for (std::size_t i = 0; i < Count; ++i) {
        firsts[i] = V::Splat(strings[i].text[0]);
        lasts[i] = V::Splat(strings[i].text[strings[i].size - 1]);
        lastAt[i] = strings[i].size - 1;
    }
    for (std::size_t high = top; high > from;) {
        // The lowest window may overlap the one above it; its starts there are done.
        const std::size_t low = high - from >= V::Width ? high - V::Width : from;
        const char* window = text + low;
        const auto here = V::Load(window);
        auto candidates = V::Zero();
        for (std::size_t i = 0; i < Count; ++i)
            candidates = V::Or(candidates, V::And(V::Equal(here, firsts[i]),
                                                  V::Equal(V::Load(window + lastAt[i]), lasts[i])));
        unsigned mask = V::Mask(candidates);
        if (high - low < V::Width)
            mask &= (1u << (high - low)) - 1;
        while (mask != 0) {
            const unsigned bit = HighestBit(mask);
            if (StandsAt(text, low + bit, limit, strings, Count))
                return window + bit;
            mask &= ~(1u << bit);
        }
        high = low;
    }
    return nullptr;
}

template <typename V>
const char* FindLastOf(const char* text, std::size_t from, std::size_t to, std::size_t limit,
                       const SieveString* strings, std::size_t count) {
    using Find =
        const char* (*)(const char*, std::size_t, std::size_t, std::size_t, const SieveString*);
    static constexpr Find kFinds[kSieveStringsPerScan] = {
        FindLastInWindows<V, 1>, FindLastInWindows<V, 2>, FindLastInWindows<V, 3>,
        FindLastInWindows<V, 4>, FindLastInWindows<V, 5>, FindLastInWindows<V, 6>,
        FindLastInWindows<V, 7>, FindLastInWindows<V, 8>};
    return kFinds[count - 1](text, from, to, limit, strings);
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
