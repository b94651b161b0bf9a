/*
 * Converts between UTF-16 and the single-byte sets in the generated table list. Decoding indexes a
 * table by byte, and encoding searches a sorted reverse of the table; the reverses for all tables
 * are built on first use. Both converters accept a null out to count only, so callers make a
 * counting pass and then a writing pass of the size that pass gave.
 */
#include "platform/posix/CharsetTables.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/LastError.h"
#include "platform/posix/CharsetNames.h"
#include "platform/posix/Utf8.h"

namespace Platform {

namespace {

// ReverseOf finds a table's reverse by its position in this array, so only tables taken from here
// may be passed in.
const CharsetTable kTables[] = {
#include "platform/posix/CharsetTables.inc"
};
constexpr char16_t kUndefined = 0xFFFD;

struct Encoding {
    char16_t point;
    unsigned char byte;
    // Ordering by character and then by byte makes lower_bound with byte 0 land on the lowest byte
    // for a character.
    bool operator<(const Encoding& other) const {
        return point != other.point ? point < other.point : byte < other.byte;
    }
};
// A table's bytes sorted by their characters; of two bytes for one character, the lower is
// the one iconv writes.
using Reverse = std::array<Encoding, 256>;

const Reverse& ReverseOf(const CharsetTable& table) {
    static const std::vector<Reverse> reverses = [] {
        std::vector<Reverse> built(std::size(kTables));
        for (std::size_t t = 0; t < built.size(); ++t) {
            for (std::size_t byte = 0; byte < 256; ++byte)
                built[t][byte] = {kTables[t].points[byte], static_cast<unsigned char>(byte)};
            std::sort(built[t].begin(), built[t].end());
        }
        return built;
    }();
    return reverses[static_cast<std::size_t>(&table - kTables)];
}

// The byte of a character, or -1 when the set lacks it.
int ByteOf(const Reverse& reverse, char32_t c) {
    // Everything from U+FFFD up is refused. The undefined mark is no character, and a code point
    // past U+FFFF would be cut to 16 bits and could match a wrong entry.
    if (c >= kUndefined)
        return -1;
    const Encoding key{static_cast<char16_t>(c), 0};
    const auto found = std::lower_bound(reverse.begin(), reverse.end(), key);
    return found != reverse.end() && found->point == c ? found->byte : -1;
}

} // namespace

const CharsetTable* FindCharsetTable(const std::string& name) {
    const std::string folded = FoldedCharsetName(name);
    for (const CharsetTable& table : kTables)
        for (const char* known : table.names)
            if (known != nullptr && FoldedCharsetName(known) == folded)
                return &table;
    return nullptr;
}

const CharsetTable* CharsetTables(std::size_t& count) {
    count = std::size(kTables);
    return kTables;
}

DWORD EncodeWithTable(const CharsetTable& table, const char16_t* text, std::size_t units, char* out,
                      std::size_t capacity, char defaultChar, bool& usedDefault,
                      std::size_t& written) {
    const Reverse& reverse = ReverseOf(table);
    std::size_t count = 0;
    for (std::size_t i = 0; i < units; ++count) {
        const int byte = ByteOf(reverse, NextUtf16CodePoint(text, units, i));
        // usedDefault is only ever set, never cleared, and it is set during the counting pass too,
        // so callers start it as false.
        if (byte < 0)
            usedDefault = true;
        // The counting pass ignores capacity and only counts code points.
        if (out == nullptr)
            continue;
        // The check comes before the write, so on failure written is left as it was.
        if (count == capacity)
            return ERROR_INSUFFICIENT_BUFFER;
        out[count] = byte < 0 ? defaultChar : static_cast<char>(byte);
    }
    written = count;
    return ERROR_SUCCESS;
}

DWORD DecodeWithTable(const CharsetTable& table, const char* text, std::size_t bytes, char16_t* out,
                      std::size_t capacity, std::size_t& written) {
    if (out != nullptr) {
        // Each byte gives exactly one unit, so the whole output size is known and checked before
        // anything is written.
        if (capacity < bytes)
            return ERROR_INSUFFICIENT_BUFFER;
        for (std::size_t i = 0; i < bytes; ++i)
            out[i] = table.points[static_cast<unsigned char>(text[i])];
    }
    written = bytes;
    return ERROR_SUCCESS;
}

} // namespace Platform
