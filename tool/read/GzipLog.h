#pragma once
// A log that its rotator compressed with gzip, walked as if it stood uncompressed.

#include <string>

#include "tool/walk/BlockRead.h"
#include "tool/walk/LineMatch.h"
#include "tool/walk/LineSignal.h"
#include "tool/search/StringSieve.h"

// The verdict that walking the uncompressed log from its bottom would give. gzip cannot be
// read from its end, so the file that `read` gives is decompressed forward, a piece of whole
// lines of at least `pieceSize` bytes at a time, and the newest line that `decide` finds
// deciding is kept; that line alone is then emitted, with its number from the bottom.
// lineCounter and `empty` end as WalkLogFromBottom leaves them. With `utf16`, the text is
// UTF-16LE even without its mark. Throws Brix::Error when the
// file cannot be read, or is cut or damaged.
int WalkGzipLogFromBottom(const BlockReader& read, const StringSieve& sieve,
                          const LineDecider& decide, LineSignal& signal, long long& lineCounter,
                          bool& empty, std::size_t pieceSize = std::size_t{1} << 20,
                          bool utf16 = false);

// Up to the first `most` bytes of the uncompressed text: fewer when it is shorter, cut or
// damaged. Throws what `read` throws.
std::string ReadGzipHead(const BlockReader& read, std::size_t most);
