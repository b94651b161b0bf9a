#pragma once
// The walk of a UTF-16 text as the UTF-8 it converts to. The text is converted
// from the bottom up, one piece of whole lines at a time, so that only what the
// walk reaches is converted, and only one piece is held at a time.

#include <cstddef>
#include <cstdint>

#include "platform/Types.h"
#include "tool/LineWalk.h"

// Pieces hold at least this many code units, or all that is left above, and
// reach up to the start of their top line. The bottom piece is small, since
// most verdicts come from the last lines; each piece above is twice the size
// of the one below, up to the largest.
constexpr std::size_t kFirstPieceUnits = std::size_t{1} << 11;
constexpr std::size_t kLargestPieceUnits = std::size_t{1} << 16;

// Walks the UTF-8 text that the code units convert to, with the same lines, numbers and
// result as a walk of the text converted at once. Throws Brix::Error when a piece cannot
// be converted.
int WalkUtf16FromBottom(const WCHAR* text, std::uint64_t units, LineSignal& signal,
                        long long& lineCounter, std::size_t firstPieceUnits = kFirstPieceUnits,
                        std::size_t largestPieceUnits = kLargestPieceUnits);
