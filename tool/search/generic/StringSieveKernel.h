#pragma once
// The scans of StringSieve for one vector width and one kind of code unit. Each including
// file instantiates them for the width its compile options allow, all internal to that file.

#include <cstring>

#include "tool/search/generic/SieveScans.h"

namespace {

// Text of bytes, any of which may start a string, with '\n' as line end.
struct ByteUnits {
    static constexpr std::size_t Size = 1;
    static constexpr unsigned Starts = 0xFFFFFFFFu; // the mask bits where a unit starts
    template <typename V> static typename V::Bytes Splat(const char* unit) {
        return V::Splat(unit[0]);
    }
    template <typename V> static typename V::Bytes Equal(typename V::Bytes a, typename V::Bytes b) {
        return V::Equal(a, b);
    }
    static bool IsLineEnd(const char* at) { return at[0] == '\n'; }
};

// UTF-16LE text: units of two bytes at even offsets from its start, with 0A 00 as line end.
struct Utf16Units {
    static constexpr std::size_t Size = 2;
    static constexpr unsigned Starts = 0x55555555u;
    template <typename V> static typename V::Bytes Splat(const char* unit) {
        return V::Splat16(static_cast<unsigned char>(unit[0]) |
                          static_cast<unsigned char>(unit[1]) << 8);
    }
    template <typename V> static typename V::Bytes Equal(typename V::Bytes a, typename V::Bytes b) {
        return V::Equal16(a, b);
    }
    static bool IsLineEnd(const char* at) { return at[0] == '\n' && at[1] == '\0'; }
};

constexpr char kLineEnd[2] = {'\n', '\0'};
constexpr char kNoFold[2] = {'\0', '\0'};

// The number of the highest set bit of a mask that is not 0. The builtin, inside this file's
// unnamed namespace rather than a shared inline function: each including file compiles it with
// its own vector options, and a copy that the linker chose from the AVX2 unit must never run on
// the SSE2 path.
inline unsigned HighestBit(unsigned mask) {
    return 31U - static_cast<unsigned>(__builtin_clz(mask));
}

bool StandsInAnyCase(const char* at, const SieveString& s) {
    for (std::size_t i = 0; i < s.size; ++i)
        if ((at[i] | s.fold[i]) != s.text[i])
            return false;
    return true;
}

// Whether one of the strings stands wholly in text[at, limit). Not inline: GCC then folds it into
// the scans' loop, which walked a log 40% slower; so marked for files that never call it.
[[maybe_unused]] bool StandsAt(const char* text, std::size_t at, std::size_t limit,
                               const SieveString* strings, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const SieveString& s = strings[i];
        if (s.size > limit - at)
            continue;
        if (s.fold != nullptr ? StandsInAnyCase(text + at, s)
                              : text[at] == s.text[0] &&
                                    std::memcmp(text + at + 1, s.text + 1, s.size - 1) == 0)
            return true;
    }
    return false;
}

// The number of set bits.
inline unsigned CountBits(unsigned mask) {
    mask -= (mask >> 1) & 0x55555555u;
    mask = (mask & 0x33333333u) + ((mask >> 2) & 0x33333333u);
    return (((mask + (mask >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24;
}

// As SieveScans::findLast, adding the line ends it passes to lineEnds.
template <typename U>
const char* AddFindLastOneByOne(const char* text, std::size_t from, std::size_t to,
                                std::size_t limit, const SieveString* strings, std::size_t count,
                                std::size_t& lineEnds) {
    for (std::size_t at = to; at > from;) {
        at -= U::Size;
        if (U::IsLineEnd(text + at))
            ++lineEnds;
        else if (StandsAt(text, at, limit, strings, count))
            return text + at;
    }
    return nullptr;
}

// The windows of V::Width bytes whose starts lie in [from, top), the highest first: the highest
// start among a window's candidates(window), a mask of a bit per byte, at which standsAt(start)
// holds, with the line ends from there to top added to lineEnds; or null, with those of
// [from, top) added. A window reads its bytes only; candidates may read further.
template <typename V, typename U, typename Candidates, typename Confirms>
const char* AddFindLastInWindows(const char* text, std::size_t from, std::size_t top,
                                 const Candidates& candidates, const Confirms& standsAt,
                                 std::size_t& lineEnds) {
    const auto lineEnd = U::template Splat<V>(kLineEnd);
    // The window at `low`, its starts in [low, high): the highest that a string stands at,
    // with the line ends from there added to lineEnds.
    const auto findIn = [&](std::size_t low, unsigned valid, typename V::Bytes lineEndsHere,
                            std::size_t& counted) -> const char* {
        unsigned mask = candidates(text + low) & valid & U::Starts;
        // Most windows have no candidate. Told so, GCC keeps the strings' vectors in registers
        // across the loop instead of loading them again after each window, which cost a whole
        // walk 10 to 15%.
        if (__builtin_expect(mask == 0, 1))
            return nullptr;
        while (mask != 0) {
            const unsigned bit = HighestBit(mask);
            if (standsAt(low + bit)) {
                counted += CountBits(V::Mask(lineEndsHere) & valid & (V::All << bit)) / U::Size;
                return text + low + bit;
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
            const auto lineEndsHere =
                U::template Equal<V>(V::Load(text + high - V::Width), lineEnd);
            if (const char* found = findIn(high - V::Width, V::All, lineEndsHere, lineEnds)) {
                lineEnds += V::Sum(sums) / U::Size;
                return found;
            }
            sums = V::Subtract(sums, lineEndsHere);
        }
        lineEnds += V::Sum(sums) / U::Size;
    }
    if (high == from)
        return nullptr;
    // The starts left lie in a window that overlaps the one above it.
    const unsigned valid = (1u << (high - from)) - 1;
    const auto lineEndsHere = U::template Equal<V>(V::Load(text + from), lineEnd);
    if (const char* found = findIn(from, valid, lineEndsHere, lineEnds))
        return found;
    lineEnds += CountBits(V::Mask(lineEndsHere) & valid) / U::Size;
    return nullptr;
}

// A window of V::Width bytes is a candidate where the first and the last unit of some
// string both stand in their places; only candidates are compared in full, the highest
// first. The line ends are counted in the same pass. The number of strings is a template
// argument, so that the loop over them is unrolled; so is whether one stands in any case, so
// that strings matched byte for byte pay nothing for the folding.
template <typename V, typename U, std::size_t Count, bool Folded>
const char* FindLastInWindows(const char* text, std::size_t from, std::size_t to, std::size_t limit,
                              const SieveString* strings, std::size_t& lineEnds) {
    std::size_t reach = 0; // the furthest a string reaches past its start
    for (std::size_t i = 0; i < Count; ++i)
        reach = strings[i].size - 1 > reach ? strings[i].size - 1 : reach;
    // A window reads up to reach bytes past its last start, so windows cover the
    // starts below `top` and the ones above it are tried one by one.
    std::size_t top = limit - to >= reach ? to : limit > reach ? limit - reach : 0;
    top = top > from ? from + (top - from) / U::Size * U::Size : from;
    lineEnds = 0;
    if (const char* found =
            AddFindLastOneByOne<U>(text, top, to, limit, strings, Count, lineEnds))
        return found;
    if (top - from < V::Width)
        return AddFindLastOneByOne<U>(text, from, top, limit, strings, Count, lineEnds);

    typename V::Bytes firsts[Count], lasts[Count], firstFolds[Count], lastFolds[Count];
    std::size_t lastAt[Count];
    for (std::size_t i = 0; i < Count; ++i) {
        lastAt[i] = strings[i].size - U::Size;
        firsts[i] = U::template Splat<V>(strings[i].text);
        lasts[i] = U::template Splat<V>(strings[i].text + lastAt[i]);
        if constexpr (Folded) {
            const char* fold = strings[i].fold;
            firstFolds[i] = U::template Splat<V>(fold != nullptr ? fold : kNoFold);
            lastFolds[i] = U::template Splat<V>(fold != nullptr ? fold + lastAt[i] : kNoFold);
        }
    }
    const auto candidates = [&](const char* window) {
        const auto here = V::Load(window);
        auto found = V::Zero();
        for (std::size_t i = 0; i < Count; ++i) {
            auto first = here;
            auto last = V::Load(window + lastAt[i]);
            if constexpr (Folded) {
                first = V::Or(first, firstFolds[i]);
                last = V::Or(last, lastFolds[i]);
            }
            found = V::Or(found, V::And(U::template Equal<V>(first, firsts[i]),
                                        U::template Equal<V>(last, lasts[i])));
        }
        return V::Mask(found);
    };
    const auto standsAt = [&](std::size_t at) { return StandsAt(text, at, limit, strings, Count); };
    return AddFindLastInWindows<V, U>(text, from, top, candidates, standsAt, lineEnds);
}

template <typename V, typename U>
const char* FindLastOf(const char* text, std::size_t from, std::size_t to, std::size_t limit,
                       const SieveString* strings, std::size_t count, std::size_t& lineEnds) {
    using Find = const char* (*)(const char*, std::size_t, std::size_t, std::size_t,
                                 const SieveString*, std::size_t&);
    static constexpr Find kFinds[2][kSieveStringsPerScan] = {
        {FindLastInWindows<V, U, 1, false>, FindLastInWindows<V, U, 2, false>,
         FindLastInWindows<V, U, 3, false>, FindLastInWindows<V, U, 4, false>,
         FindLastInWindows<V, U, 5, false>, FindLastInWindows<V, U, 6, false>,
         FindLastInWindows<V, U, 7, false>, FindLastInWindows<V, U, 8, false>},
        {FindLastInWindows<V, U, 1, true>, FindLastInWindows<V, U, 2, true>,
         FindLastInWindows<V, U, 3, true>, FindLastInWindows<V, U, 4, true>,
         FindLastInWindows<V, U, 5, true>, FindLastInWindows<V, U, 6, true>,
         FindLastInWindows<V, U, 7, true>, FindLastInWindows<V, U, 8, true>}};
    bool folded = false;
    for (std::size_t i = 0; i < count; ++i)
        folded = folded || strings[i].fold != nullptr;
    return kFinds[folded][count - 1](text, from, to, limit, strings, lineEnds);
}

template <typename V, typename U> std::size_t CountLineEndsIn(const char* begin, const char* end) {
    const auto lineEnd = U::template Splat<V>(kLineEnd);
    std::size_t count = 0;
    const char* at = begin;
    while (static_cast<std::size_t>(end - at) >= V::Width) {
        // Each byte of the sum counts up to 255 windows.
        const std::size_t windows = static_cast<std::size_t>(end - at) / V::Width;
        const char* stop = at + (windows < 255 ? windows : 255) * V::Width;
        auto sums = V::Zero();
        for (; at != stop; at += V::Width)
            sums = V::Subtract(sums, U::template Equal<V>(V::Load(at), lineEnd));
        count += V::Sum(sums) / U::Size;
    }
    for (; at != end; at += U::Size)
        count += U::IsLineEnd(at);
    return count;
}

template <typename V, typename U>
const char* FindLastLineEndIn(const char* begin, const char* end) {
    const auto lineEnd = U::template Splat<V>(kLineEnd);
    const char* at = end;
    while (static_cast<std::size_t>(at - begin) >= V::Width) {
        at -= V::Width;
        if (const unsigned mask =
                V::Mask(U::template Equal<V>(V::Load(at), lineEnd)) & U::Starts)
            return at + HighestBit(mask);
    }
    while (at != begin) {
        at -= U::Size;
        if (U::IsLineEnd(at))
            return at;
    }
    return nullptr;
}

template <typename V, typename U>
constexpr SieveScans kScans = {FindLastOf<V, U>, CountLineEndsIn<V, U>, FindLastLineEndIn<V, U>};

} // namespace
