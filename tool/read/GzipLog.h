#pragma once
// A log that its rotator compressed with gzip, walked as if it stood uncompressed.

#include <string>

#include "tool/walk/BlockRead.h"
#include "tool/walk/LineMatch.h"
#include "tool/walk/LineSignal.h"
#include "tool/search/StringSieve.h"

// A slot that counts goes on past some deciding lines, as the plugin's does past error lines,
// up to the newest line that decides otherwise. A gzip file is read forward, so its walk cannot
// emit each of them from the bottom: it emits the newest line of each kind and tells how many
// older ones it passed.
class PassedLines {
  public:
    virtual ~PassedLines() = default;
    // Whether the slot returns 0 for a line with this verdict.
    virtual bool GoesOn(const LineVerdict& verdict) const = 0;
    // `lines` more lines with a verdict of this one's kind, above the one emitted, were passed.
    virtual void Passed(const LineVerdict& verdict, long long lines) = 0;
};

// The verdict that walking the uncompressed log from its bottom would give. gzip cannot be
// read from its end, so the file that `read` gives is decompressed forward, a piece of whole
// lines of at least `pieceSize` bytes at a time, and the newest line that `decide` finds
// deciding is kept (with `passed`, the newest one the slot does not go on past, and the newest
// of each kind below it); those lines alone are then emitted, with their numbers from the
// bottom. A line longer than a piece is held as a file's walk holds it (see LongLine); shown,
// it is decompressed again. Zero bytes after a member end the text, as a preallocated file
// leaves it. lineCounter and `empty` end as WalkLogFromBottom leaves them. With `utf16`, the
// text is UTF-16LE even without its mark. Throws Brix::Error when the file cannot be read, or is
// cut or damaged.
int WalkGzipLogFromBottom(const BlockReader& read, const StringSieve& sieve,
                          const LineDecider& decide, LineSignal& signal, long long& lineCounter,
                          bool& empty, PassedLines* passed = nullptr,
                          std::size_t pieceSize = std::size_t{1} << 20, bool utf16 = false);

// Up to the first `most` bytes of the uncompressed text: fewer when it is shorter, cut or
// damaged. Throws what `read` throws.
std::string ReadGzipHead(const BlockReader& read, std::size_t most);
