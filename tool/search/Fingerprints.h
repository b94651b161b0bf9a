#pragma once
// Many strings looked for in one pass, whatever their number: the four bytes at each place
// are hashed and looked up in a table of the strings' first four bytes, and a place is
// compared in full only with the strings whose fingerprint it has.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "tool/search/generic/SieveScans.h"

class Fingerprints {
  public:
    // Strings of four bytes or more, which must outlive the table; with 2-byte units,
    // strings start at even offsets only.
    Fingerprints(const std::vector<SieveString>& strings, std::size_t unit);

    // The last start q in [from, to), on a unit, with one of the strings wholly in
    // text[q, limit), or null; to <= limit.
    const char* FindLast(const char* text, std::size_t from, std::size_t to,
                         std::size_t limit) const;

  private:
    static constexpr unsigned kBits = 18;
    static constexpr unsigned kBucketBits = 12; // the strings are indexed by a hash's top bits

    static std::uint32_t Hash(const char* at);
    bool StandsAt(const char* text, std::size_t at, std::size_t limit, std::uint32_t hash) const;

    const std::size_t unit;
    std::vector<std::uint64_t> table;                          // a bit for each hash
    std::vector<std::pair<std::uint32_t, SieveString>> byHash; // sorted by hash
    std::vector<std::uint32_t> bucketStart; // where the hashes of each top bits begin in byHash
};
