/*
 * Builds the tables the packed search sifts with. The sorted strings are cut into eight buckets
 * per set, and each bucket owns one bit in per-unit tables indexed by the low and high four bits
 * of a unit's first byte. bucketStart, and each string's prefix, mask and fold bytes, serve the
 * full compare. The scan is chosen by the number of sets.
 */
#include "tool/search/PackedSearch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "tool/search/ScanDispatch.h"

namespace {

// The whole units of the string, capped at kPackedUnits; for example, a 5-byte string in 2-byte
// units gives min(2, kPackedUnits).
std::size_t SiftedUnits(const SieveString& string, std::size_t unit) {
    return std::min(string.size / unit, kPackedUnits);
}

// Strings whose sifted bytes agree widen a bucket's tables least when they share it; the
// shorter ones let every byte past their end through, so they are kept together too.
bool SortsBefore(const SieveString& a, const SieveString& b, std::size_t unit) {
    const std::size_t units = SiftedUnits(a, unit);
    if (units != SiftedUnits(b, unit))
        return units < SiftedUnits(b, unit);
    for (std::size_t k = 0; k < units; ++k)
        if (a.text[k * unit] != b.text[k * unit])
            return static_cast<unsigned char>(a.text[k * unit]) <
                   static_cast<unsigned char>(b.text[k * unit]);
    return false;
}

PackedString WithPrefix(const SieveString& string) {
    const std::size_t bytes = std::min<std::size_t>(string.size, 4);
    const unsigned char all[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    // The zeroed fields leave every byte past a short string's end zero in prefix, mask and fold.
    PackedString packed{0, 0, 0, string};
    std::memcpy(&packed.prefix, string.text, bytes);
    std::memcpy(&packed.prefixMask, all, bytes);
    if (string.fold != nullptr)
        std::memcpy(&packed.prefixFold, string.fold, bytes);
    return packed;
}

} // namespace

PackedSearch::PackedSearch(const std::vector<SieveString>& strings, std::size_t unit,
                           VectorWidth vectors, std::size_t sets)
    : packed() {
    const std::size_t count = strings.size();
    // As bench/switch-points measures them (see the README): three sets never cost least.
    if (sets == 0)
        sets = count <= 48 ? 1 : count <= 96 ? 2 : 4;
    // Here sets is 1 to kPackedSets; for example, 60 strings choose 2 sets and so findLast[1].
    findLast = PackedScansFor(vectors, unit).findLast[sets - 1];
    std::vector<SieveString> sorted = strings;
    std::sort(sorted.begin(), sorted.end(), [unit](const SieveString& a, const SieveString& b) {
        return SortsBefore(a, b, unit);
    });
    const std::size_t buckets = 8 * sets;
    for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
        const std::size_t set = bucket / 8;
        const auto bit = static_cast<unsigned char>(1u << bucket % 8);
        packed.bucketStart[bucket] = static_cast<std::uint32_t>(packed.strings.size());
        // Bucket b takes sorted[b*count/buckets, (b+1)*count/buckets). For example, 20 strings in
        // 8 buckets give 2, 3, 2, 3, and so on, and with fewer strings than buckets some buckets
        // stay empty.
        for (std::size_t i = bucket * count / buckets; i < (bucket + 1) * count / buckets; ++i) {
            const SieveString& string = sorted[i];
            packed.strings.push_back(WithPrefix(string));
            const std::size_t units = SiftedUnits(string, unit);
            for (std::size_t k = 0; k < units; ++k) {
                // A letter in any case stands in the text in either, with the fold bit clear.
                const unsigned byte = static_cast<unsigned char>(string.text[k * unit]);
                const unsigned fold =
                    string.fold != nullptr ? static_cast<unsigned char>(string.fold[k * unit]) : 0;
                // For a folded letter such as 'a' with fold 0x20, both 0x61 and 0x41 set the bit;
                // for other bytes the same byte is set twice.
                for (const unsigned stands : {byte, byte & ~fold}) {
                    packed.low[set][k][stands & 0x0F] |= bit;
                    packed.high[set][k][stands >> 4] |= bit;
                }
            }
            // Past a short string's end every entry carries its bit, so any byte there lets the
            // bucket through.
            for (std::size_t k = units; k < kPackedUnits; ++k)
                for (unsigned half = 0; half < 16; ++half) {
                    packed.low[set][k][half] |= bit;
                    packed.high[set][k][half] |= bit;
                }
        }
    }
    // This closing entry makes bucket b's strings [bucketStart[b], bucketStart[b + 1]).
    packed.bucketStart[buckets] = static_cast<std::uint32_t>(packed.strings.size());
    for (std::size_t set = 0; set < sets; ++set)
        for (std::size_t k = 0; k < kPackedUnits; ++k) {
            // Each row repeats its 16 entries in bytes 16 to 31, so both 16-byte halves hold the
            // same table.
            std::memcpy(packed.low[set][k] + 16, packed.low[set][k], 16);
            std::memcpy(packed.high[set][k] + 16, packed.high[set][k], 16);
        }
}
