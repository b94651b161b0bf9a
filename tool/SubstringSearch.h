#pragma once
// A test for several substrings at once in short texts such as log lines: one
// pass over the text for all of them, faster there than strstr once per string.

#include <cstddef>

struct SearchString {
    const char* text;
    std::size_t length; // at least 2
    unsigned kind;      // a flag that tells what finding the string means
};

// At most this many strings are looked for in one pass.
constexpr std::size_t kMaxStringsPerPass = 8;

// The kinds of the strings that occur in `text` (which must be readable up to
// and including text[textLength]), or-ed together. The pass ends as soon as a
// string of a kind in `decisive` is found.
unsigned FindStringKinds(const char* text, std::size_t textLength, const SearchString* strings,
                         std::size_t count, unsigned decisive);
