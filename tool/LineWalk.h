#pragma once
// Hands the lines of a text to a signal, from the last line towards the first.

#include <cstdint>

#include "tool/LineSignal.h"

// Emits each line until an emission returns non-zero, and returns that value
// (0 when none did). lineCounter ends as the number of lines handed on.
int WalkLinesFromBottom(const char* text, std::uint64_t size, LineSignal& signal,
                        long long& lineCounter);
