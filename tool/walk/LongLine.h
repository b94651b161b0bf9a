#pragma once
// A line longer than the walk's largest block. It is never held whole: it is decided as it
// streams through a piece at a time, and emitted as a stand-in that decides as it does and
// that shows as the line itself, read again in pieces (see LineText).

#include <cstddef>
#include <cstdint>

#include "tool/search/StringSieve.h"
#include "tool/walk/BlockRead.h"
#include "tool/walk/LineMatch.h"
#include "tool/walk/LineSignal.h"
#include "tool/walk/LineText.h"

class LongLine {
  public:
    // The line is the bytes [start, end) that `read` gives, its line end left out; with a
    // `unit` of 2 they are UTF-16LE code units, and its text is their UTF-8 form.
    LongLine(const BlockReader& read, std::uint64_t start, std::uint64_t end, std::size_t unit,
             std::size_t pieceSize);

    // The verdict of the whole line. With an 8-bit `sieve`, pieces in which it finds no string
    // are not judged. False when the text was cut before the line could be read.
    bool Decide(const LineDecider& decide, const StringSieve* sieve, LineVerdict& verdict) const;

    // Emits the line, whose verdict this is, with its number.
    int Emit(const LineVerdict& verdict, LineSignal& signal, long long number) const;

  private:
    // Hands the line's text to `put` in pieces; false when the text was cut first.
    bool Read(const TextSink& put) const;

    const BlockReader& read;
    const std::uint64_t start;
    const std::uint64_t end;
    const std::size_t unit;
    const std::size_t pieceSize;
};
