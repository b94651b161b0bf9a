#pragma once
// The walk of one open log file, from its last line upwards.

#include "tool/read/LogFile.h"
#include "tool/search/StringSieve.h"
#include "tool/walk/BlockRead.h"
#include "tool/walk/LineMatch.h"
#include "tool/walk/LineSignal.h"

// Reads the open log, for the walks that take a BlockReader; the log must outlive it.
BlockReader ReaderOf(const LogFile& log);

// Throws the failure of a walk that ran out of memory.
[[noreturn]] void ThrowOutOfMemory();

// Walks the log from its last line upwards, emitting the lines that may hold one of the
// sieve's strings, and returns what the first non-zero emission returns, or 0. `decide`, over
// the strings the sieve was made from, decides the lines too long to hold. lineCounter ends
// as the number of lines walked; `empty` tells a log of no bytes. With `utf16`, the log is
// UTF-16LE even without its mark. Throws Brix::Error when the file cannot be measured or read.
int WalkLogFromBottom(const LogFile& log, const StringSieve& sieve, const LineDecider& decide,
                      LineSignal& signal, long long& lineCounter, bool& empty, bool utf16 = false);
