#pragma once
// The walk of one open log file, from its last line upwards.

#include "tool/walk/LineSignal.h"
#include "tool/read/LogFile.h"
#include "tool/search/StringSieve.h"

// Throws the failure of a walk that ran out of memory.
[[noreturn]] void ThrowOutOfMemory();

// Walks the log from its last line upwards, emitting the lines that may hold one of the
// sieve's strings, and returns what the first non-zero emission returns, or 0. lineCounter
// ends as the number of lines walked; `empty` tells a log of no bytes. Throws Brix::Error
// when the file cannot be measured or read.
int WalkLogFromBottom(const LogFile& log, const StringSieve& sieve, LineSignal& signal,
                      long long& lineCounter, bool& empty);
