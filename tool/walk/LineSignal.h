#pragma once
// The signal that hands each line of a log to its matcher.

#include <sigc++/sigc++.h>
#include <string>

// Slots get the line's bytes and its number counted from the bottom (1 first).
// Line numbers are 64-bit: a log of a few gigabytes can hold more than 2^31 lines.
using LineSignal = sigc::signal<int, const std::string*, long long>;
