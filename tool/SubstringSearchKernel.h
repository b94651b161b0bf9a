#pragma once
// The window loop of FindStringKinds, for one vector width. Each including file
// instantiates it for the width its compile options allow.

#include <cstddef>

#include "platform/ProcessorFeatures.h"
#include "tool/SearchString.h"

namespace {

// Compares up to the string's terminator: a zero byte in the text differs from
// every byte of the string, so the comparison never runs past text[size].
bool StartsWith(const char* text, const char* string) {
    for (; *string != '\0'; ++text, ++string)
        if (*text != *string)
            return false;
    return true;
}

unsigned KindsAt(const char* text, std::size_t at, const SearchString* strings, std::size_t count) {
    unsigned kinds = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (StartsWith(text + at, strings[i].text))
            kinds |= strings[i].kind;
    return kinds;
}

// Vector::Width positions at a time, a position is a candidate when the first
// two bytes of some string stand there; only candidates are compared in full.
// The first zero byte ends the text. The number of strings is a template
// argument so that their patterns stay in registers. size >= Vector::Width.
template <typename Vector, std::size_t Count>
unsigned FindInWindows(const char* text, std::size_t size, const SearchString* strings,
                       unsigned decisive) {
    typename Vector::Bytes firsts[Count];
    typename Vector::Bytes seconds[Count];
    for (std::size_t i = 0; i < Count; ++i) {
        firsts[i] = Vector::Splat(strings[i].text[0]);
        seconds[i] = Vector::Splat(strings[i].text[1]);
    }
    unsigned kinds = 0;
    for (std::size_t at = 0;; at += Vector::Width) {
        // The last window overlaps the one before; text[size] is readable.
        const bool lastWindow = at + Vector::Width >= size;
        if (lastWindow)
            at = size - Vector::Width;
        const auto here = Vector::Load(text + at);
        const auto next = Vector::Load(text + at + 1);
        const auto pairsOf = [&](std::size_t i) {
            return Vector::And(Vector::Equal(here, firsts[i]), Vector::Equal(next, seconds[i]));
        };
        auto pairs = pairsOf(0);
        for (std::size_t i = 1; i < Count; ++i)
            pairs = Vector::Or(pairs, pairsOf(i));
        unsigned mask = Vector::Mask(pairs);
        const unsigned zeros = Vector::Mask(Vector::Equal(here, Vector::Zero()));
        if (zeros != 0)
            mask &= zeros - 1; // no string starts at or after the zero byte
        for (unsigned long bit = 0; _BitScanForward(&bit, mask); mask &= mask - 1) {
            kinds |= KindsAt(text, at + bit, strings, Count);
            if ((kinds & decisive) != 0)
                return kinds;
        }
        if (lastWindow || zeros != 0)
            return kinds;
    }
}

template <typename Vector>
unsigned FindInWindows(const char* text, std::size_t size, const SearchString* strings,
                       std::size_t count, unsigned decisive) {
    using Search = unsigned (*)(const char*, std::size_t, const SearchString*, unsigned);
    static constexpr Search kSearches[kMaxStringsPerPass] = {
        FindInWindows<Vector, 1>, FindInWindows<Vector, 2>, FindInWindows<Vector, 3>,
        FindInWindows<Vector, 4>, FindInWindows<Vector, 5>, FindInWindows<Vector, 6>,
        FindInWindows<Vector, 7>, FindInWindows<Vector, 8>};
    return kSearches[count - 1](text, size, strings, decisive);
}

} // namespace
