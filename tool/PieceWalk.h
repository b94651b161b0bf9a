#pragma once
// The walk of one piece of a text that is walked piece by piece, bottom piece first.

#include <cstddef>
#include <string>

#include "tool/LineSignal.h"

// Emits the piece's lines, last first, until an emission returns non-zero, and returns
// that value (0 when none did). Every piece but the bottom one ends with a line end. Only
// the top piece (the one that starts the text) leaves an empty first line out.
// lineCounter goes on counting from where the piece below left it; `line` is the buffer
// that each line is copied into.
int WalkPieceFromBottom(const char* text, std::size_t size, bool isTop, LineSignal& signal,
                        long long& lineCounter, std::string& line);
