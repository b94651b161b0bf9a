#pragma once
// The scans that StringSieve runs, one set for each vector width.

#include <cstddef>

// Vector widths the scans may use; Best is the widest this processor has.
enum class VectorWidth { None, Sse2, Avx2, Best };

// A search string as the sieve keeps it: its bytes, at least one. A string that stands in any
// case has its ASCII letters in lower case and, in `fold`, 0x20 for each of them: a byte of the
// text with its fold byte ORed in equals the string's byte.
struct SieveString {
    const char* text;
    std::size_t size;
    const char* fold = nullptr; // null: byte for byte
};

// The most strings that one scan looks for at once.
constexpr std::size_t kSieveStringsPerScan = 8;

// The scans of one vector width.
struct SieveScans {
    // The last start q in [from, to) with one of the strings wholly in text[q, limit),
    // or null; to <= limit, and 1 <= count <= kSieveStringsPerScan. lineEnds becomes the
    // number of '\n' in [q, to), or in [from, to) when there is no such start.
    const char* (*findLast)(const char* text, std::size_t from, std::size_t to, std::size_t limit,
                            const SieveString* strings, std::size_t count, std::size_t& lineEnds);
    std::size_t (*countLineEnds)(const char* begin, const char* end);
    // The last '\n' in [begin, end), or null.
    const char* (*findLastLineEnd)(const char* begin, const char* end);
};
