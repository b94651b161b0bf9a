#pragma once
// Hands the lines of a text to a signal, from the last line towards the first.

#include <sigc++/sigc++.h>
#include <string>

// Slots get the line's bytes and its number counted from the bottom (1 first).
using LineSignal = sigc::signal<int, const std::string*, int>;

// Emits each line until an emission returns non-zero, and returns that value
// (0 when none did). lineCounter ends as the number of lines handed on.
int WalkLinesFromBottom(const char* text, unsigned size, LineSignal& signal, int& lineCounter);
