#pragma once
// More strings than one scan of the sieve takes, looked for in one pass that also counts the
// line ends: each place is sifted by the first bytes of its next units, looked up in small
// tables of the strings' first units, and compared in full only with the strings that pass.

#include <cstddef>
#include <vector>

#include "tool/search/generic/PackedStrings.h"

class PackedSearch {
  public:
    // Strings of a unit or more, byte for byte or in any case, which must outlive the search;
    // with 2-byte units, strings start at even offsets only. Sets of eight buckets: 1 to
    // kPackedSets, or 0 to choose by the number of strings.
    PackedSearch(const std::vector<SieveString>& strings, std::size_t unit, VectorWidth vectors,
                 std::size_t sets = 0);
    PackedSearch(const PackedSearch&) = delete;
    PackedSearch& operator=(const PackedSearch&) = delete;

    // As SieveScans::findLast, for these strings.
    const char* FindLast(const char* text, std::size_t from, std::size_t to, std::size_t limit,
                         std::size_t& lineEnds) const {
        return findLast(text, from, to, limit, packed, lineEnds);
    }

  private:
    PackedStrings packed;
    PackedScans::FindLast findLast;
};
