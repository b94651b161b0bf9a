#pragma once
// The walk of UTF-16LE text converted to UTF-8 piece by piece.

#include <cstddef>
#include <string>

#include "platform/Types.h"
#include "tool/walk/LineSignal.h"
#include "tool/search/StringSieve.h"

// Converts a piece of `units` code units to UTF-8 and walks the result as
// WalkPieceFromBottom does, with an 8-bit sieve: for strings that the UTF-16 form of a
// sieve cannot look for. Pieces are cut after a line end, never inside a surrogate
// pair, so piece by piece the lines are those of the whole text converted at once.
int WalkUtf16PieceFromBottom(const WCHAR* text, std::size_t units, bool isTop, LineSignal& signal,
                             long long& lineCounter, std::string& line,
                             const StringSieve* sieve = nullptr);
