#pragma once
// One of the strings that a single pass over a text looks for.

#include <cstddef>

// A zero-terminated string of at least two bytes, and a flag that tells what
// finding it means.
struct SearchString {
    const char* text;
    unsigned kind;
};

// At most this many strings are looked for in one pass.
constexpr std::size_t kMaxStringsPerPass = 8;
