#pragma once
// A test for several substrings at once in short texts such as log lines: one
// pass over the text for all of them, faster there than strstr once per string.

#include <cstddef>

#include "tool/SearchString.h"

// The kinds of the strings that occur in `text`, or-ed together. The text ends
// at its first zero byte or after `size` bytes, and text[size] must be
// readable. The pass ends as soon as a string of a kind in `decisive` is found.
unsigned FindStringKinds(const char* text, std::size_t size, const SearchString* strings,
                         std::size_t count, unsigned decisive);
