#pragma once
// The walk of a piece of UTF-16LE text as the UTF-8 it converts to.

#include <cstddef>
#include <string>

#include "platform/Types.h"
#include "tool/LineSignal.h"
#include "tool/StringSieve.h"

// Converts the piece's `units` code units to UTF-8 and walks the result as
// WalkPieceFromBottom does. Pieces are cut after a line end, never inside a
// surrogate pair, so piece by piece the lines are those of the whole text converted
// at once. Throws Brix::Error when the piece cannot be converted.
int WalkUtf16PieceFromBottom(const WCHAR* text, std::size_t units, bool isTop, LineSignal& signal,
                             long long& lineCounter, std::string& line,
                             const StringSieve* sieve = nullptr);
