#pragma once
// UTF-16LE text as the UTF-8 that its lines are matched in.

#include <cstddef>
#include <string>

#include "platform/Types.h"
#include "tool/LineSignal.h"
#include "tool/StringSieve.h"

// Sets `text` to the UTF-8 form of `units` code units. Throws Brix::Error when they
// cannot be converted: a verdict on text never read would be no verdict.
void AssignUtf8(std::string& text, const WCHAR* units, std::size_t count);

// Converts a piece of `units` code units to UTF-8 and walks the result as
// WalkPieceFromBottom does, with an 8-bit sieve: for strings that the UTF-16 form of a
// sieve cannot look for. Pieces are cut after a line end, never inside a surrogate
// pair, so piece by piece the lines are those of the whole text converted at once.
int WalkUtf16PieceFromBottom(const WCHAR* text, std::size_t units, bool isTop, LineSignal& signal,
                             long long& lineCounter, std::string& line,
                             const StringSieve* sieve = nullptr);
