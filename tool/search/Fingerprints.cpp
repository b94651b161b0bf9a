/*
 * Finds the last place where any of many strings of four bytes or more starts. The constructor
 * hashes each string's first four bytes, sets that hash's bit in a bitmap, and sorts the strings
 * by hash into buckets keyed by the hash's top bits. FindLast then walks backward over
 * unit-aligned places and compares in full only where the bit is set, and only with that bucket's
 * strings.
 */
#include "tool/search/Fingerprints.h"

#include <algorithm>
#include <cstring>

Fingerprints::Fingerprints(const std::vector<SieveString>& strings, std::size_t unit)
    : unit(unit), table(std::size_t{1} << (kBits - 6)) {
    for (const SieveString& string : strings) {
        const std::uint32_t hash = Hash(string.text);
        table[hash >> 6] |= std::uint64_t{1} << (hash & 63);
        byHash.emplace_back(hash, string);
    }
    std::sort(byHash.begin(), byHash.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Counting pass: slot b + 1 counts bucket b, and the running sum then makes bucket b span
    // [bucketStart[b], bucketStart[b + 1]) in the sorted byHash.
    bucketStart.assign((std::size_t{1} << kBucketBits) + 1, 0);
    for (const auto& entry : byHash)
        ++bucketStart[(entry.first >> (kBits - kBucketBits)) + 1];
    for (std::size_t i = 1; i < bucketStart.size(); ++i)
        bucketStart[i] += bucketStart[i - 1];
}

std::uint32_t Fingerprints::Hash(const char* at) {
    std::uint32_t bytes = 0;
    // Needs four readable bytes at `at`; memcpy allows any alignment.
    std::memcpy(&bytes, at, 4);
    return (bytes * 2654435761u) >> (32 - kBits);
}

bool Fingerprints::StandsAt(const char* text, std::size_t at, std::size_t limit,
                            std::uint32_t hash) const {
    const std::size_t bucket = hash >> (kBits - kBucketBits);
    for (std::size_t i = bucketStart[bucket]; i < bucketStart[bucket + 1]; ++i) {
        const SieveString& s = byHash[i].second;
        // Different hashes share a bucket, so the exact hash and the room left before `limit` are
        // checked before comparing.
        if (byHash[i].first == hash && s.size <= limit - at &&
            std::memcmp(text + at, s.text, s.size) == 0)
            return true;
    }
    return false;
}

const char* Fingerprints::FindLast(const char* text, std::size_t from, std::size_t to,
                                   std::size_t limit) const {
    // No string of four bytes or more starts in the last three.
    if (limit < 4 || from >= to)
        return nullptr;
    // Keeps every hashed place at least four bytes before `limit`.
    std::size_t top = std::min(to, limit - 3);
    if (top <= from)
        return nullptr;
    // Rounds up onto the unit grid from `from`, so each step lands on a unit: from 0, top 7, unit
    // 2 gives 8, then places 6, 4, 2, 0.
    top = from + (top - from + unit - 1) / unit * unit;
    for (std::size_t at = top; at > from;) {
        at -= unit;
        const std::uint32_t hash = Hash(text + at);
        if ((table[hash >> 6] >> (hash & 63) & 1) != 0 && StandsAt(text, at, limit, hash))
            return text + at;
    }
    return nullptr;
}
