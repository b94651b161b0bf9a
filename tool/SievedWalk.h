#pragma once
// The piece walk for a scan that knows its search strings: it hands on only the
// lines where one of them stands and counts the others, which the matcher would
// have passed over.

#include <cstddef>
#include <string>

#include "tool/LineSignal.h"
#include "tool/StringSieve.h"

// Walks a piece as WalkPieceFromBottom does, with the same line numbers, counter
// and result for a signal that answers 0 for every line that holds none of the
// sieve's strings; only the lines that hold one are emitted. Without a sieve,
// every line is.
int WalkSievedPieceFromBottom(const char* text, std::size_t size, bool isTop,
                              const StringSieve* sieve, LineSignal& signal, long long& lineCounter,
                              std::string& line);
