#pragma once
// The walk of one piece of a text that is walked piece by piece, bottom piece first.

#include <cstddef>
#include <string>

#include "tool/walk/LineSignal.h"
#include "tool/search/StringSieve.h"

// Emits the piece's lines that may hold one of the sieve's strings, last first, until an
// emission returns non-zero, and returns that value (0 when none did); the other lines are
// only counted, since the matcher would pass over them. Without a sieve, or with one that
// matches every line, every line is emitted. Every piece but the bottom one ends with a
// line end; only the top piece (the one that starts the text) leaves an empty first line
// out. With a sieve for UTF-16LE, the piece is whole code units, and each emitted line is
// converted to UTF-8. lineCounter goes on counting from where the piece below left it;
// `line` is the buffer that each emitted line is copied into.
int WalkPieceFromBottom(const char* text, std::size_t size, bool isTop, const StringSieve* sieve,
                        LineSignal& signal, long long& lineCounter, std::string& line);
