#pragma once
// The walk of a UTF-16 text as the UTF-8 it converts to. The text is converted
// from the bottom up, one piece of whole lines at a time, so that only what the
// walk reaches is converted, and only one piece is held at a time.

#include <cstddef>
#include <cstdint>

#include "platform/Types.h"
#include "tool/LineWalk.h"

// The fewest code units converted at once; a piece grows up to the start of its top line.
constexpr std::size_t kUtf16PieceUnits = std::size_t{1} << 16;

// Walks the UTF-8 text that the code units convert to, with the same lines, numbers and
// result as a walk of the text converted at once. Throws Brix::Error when a piece cannot
// be converted.
int WalkUtf16FromBottom(const WCHAR* text, std::uint64_t units, LineSignal& signal,
                        long long& lineCounter, std::size_t pieceUnits = kUtf16PieceUnits);
