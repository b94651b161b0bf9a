#pragma once
// Hands the lines of a text to a signal, from the last line towards the first.

#include <cstdint>
#include <sigc++/sigc++.h>
#include <string>

// Slots get the line's bytes and its number counted from the bottom (1 first).
// Line numbers are 64-bit: a log of a few gigabytes can hold more than 2^31 lines.
using LineSignal = sigc::signal<int, const std::string*, long long>;

// Emits each line until an emission returns non-zero, and returns that value
// (0 when none did). lineCounter ends as the number of lines handed on.
int WalkLinesFromBottom(const char* text, std::uint64_t size, LineSignal& signal,
                        long long& lineCounter);

// Walks one piece of a longer text that is walked piece by piece, bottom piece
// first; every piece but the bottom one ends with a line end. Only the top piece
// (the one that starts the text) leaves an empty first line out. lineCounter
// goes on counting from where the piece below left it.
int WalkPieceFromBottom(const char* text, std::size_t size, bool isTop, LineSignal& signal,
                        long long& lineCounter, std::string& line);
