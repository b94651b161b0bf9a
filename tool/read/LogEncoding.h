#pragma once
// How a log's bytes are read: as 8-bit text or as UTF-16LE, with or without its mark FF FE.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tool/walk/BlockRead.h"

enum class LogEncoding {
    Auto,    // UTF-16LE with the mark, or without it where the bytes and the history show it
    Bytes,   // 8-bit, unless the file starts with the mark
    Utf16Le, // UTF-16LE, mark or not
};

// The encoding that a command line names: "auto", "8bit" or "utf-16le", case ignored. False
// for any other name.
bool ParseLogEncoding(const std::string& name, LogEncoding& encoding);

// What a file's bytes show of UTF-16LE text without looking at its history.
struct Utf16Signs {
    bool marked = false; // it starts with FF FE
    bool hole = false;   // it starts with zeros, as a log does that a copytruncate left behind
                         // a writer that does not append
    bool looks = false;  // the text at its top (after the zeros) and at its bottom reads as
                         // UTF-16LE: most of its code units are of one byte's value, at even
                         // offsets, and a line ends with 0A 00
};

// Whether `size` bytes, from an even offset of their file, read as UTF-16LE text of mostly
// Latin characters: in each of its lines, at least seven in eight of the code units that are
// not zero have a zero high byte, and there is such a unit. 8-bit text holds no zero bytes but
// in holes, so none of its lines does.
bool MostlyOneByteUnits(const char* bytes, std::size_t size);

// The signs of the `size` bytes that `read` gives, the first bytes of an uncompressed text
// that may have been cut short (`whole`: they are the whole text). Reads its top and its
// bottom only. Throws what `read` throws.
Utf16Signs Utf16SignsOf(const BlockReader& read, std::uint64_t size, bool whole = true);
