/*
 * Converts between UTF-16 and UTF-8, giving U+FFFD for each lone surrogate and each maximal
 * ill-formed UTF-8 part. Long inputs go 16 units at a time. A UTF-16 block that is wholly ASCII or
 * has no surrogates is sized and written without decoding each unit, and 16 ASCII bytes are copied
 * straight. The Length functions count exactly what the matching writer produces.
 */
#include "platform/posix/Utf8.h"

#include <cstdint>
#include <cstring>

namespace Platform {

namespace {

// Text is taken in blocks of 16 code units, read as four 64-bit words of four
// units each, so that whole blocks are tested and counted a word at a time.
constexpr std::size_t kBlock = 16;
// The most UTF-8 a block can become: a pair that starts in its last unit
// takes one unit of the next block with it.
constexpr std::size_t kBlockWorstBytes = 3 * (kBlock + 1);

// The unit repeated in each 16-bit lane of a word.
constexpr std::uint64_t Lanes(std::uint16_t unit) {
    // Multiplying spreads the unit into all four 16-bit lanes: Lanes(0x7FFF) is
    // 0x7FFF7FFF7FFF7FFF.
    return unit * 0x0001000100010001ULL;
}

struct Block {
    explicit Block(const char16_t* units) { std::memcpy(words, units, sizeof words); }
    std::uint64_t words[4];
};

// Bit 15 of each lane set when the lane is not zero.
std::uint64_t NonZeroLanes(std::uint64_t word) {
    // Adding 0x7FFF to a lane's low 15 bits carries into bit 15 only when they are not all zero.
    // It can't carry into the next lane, since 0x7FFF + 0x7FFF is 0xFFFE. Or-ing in the word marks
    // lanes whose own bit 15 is set. Lane 0x0001 gives 0x8000; lane 0 gives 0x7FFF, unmarked.
    return (((word & Lanes(0x7FFF)) + Lanes(0x7FFF)) | word) & Lanes(0x8000);
}

// The number of lanes marked by NonZeroLanes.
unsigned CountMarkedLanes(std::uint64_t marks) {
    // Each mark drops to bit 0 of its lane. Multiplying by Lanes(1) sums all four lanes into the
    // top one, which the shift extracts: marks in two lanes give 2.
    return static_cast<unsigned>(((marks >> 15) * Lanes(1)) >> 48);
}

bool IsAsciiBlock(const Block& block) {
    const std::uint64_t all = block.words[0] | block.words[1] | block.words[2] | block.words[3];
    // Any unit above 0x7F sets a bit of 0xFF80 in the or of all four words.
    return (all & Lanes(0xFF80)) == 0;
}

bool HasSurrogate(const Block& block) {
    for (const std::uint64_t word : block.words)
        if (NonZeroLanes((word & Lanes(0xF800)) ^ Lanes(0xD800)) != Lanes(0x8000))
            return true;
    return false;
}

// The UTF-8 bytes of a block without surrogates.
std::size_t Utf8BlockBytes(const Block& block) {
    // Every unit gives one byte, one more from 0x80 and another from 0x800: 'a' gives 1, U+00E9
    // gives 2 and U+20AC gives 3.
    unsigned bytes = kBlock;
    for (const std::uint64_t word : block.words)
        bytes += CountMarkedLanes(NonZeroLanes(word & Lanes(0xFF80))) +
                 CountMarkedLanes(NonZeroLanes(word & Lanes(0xF800)));
    return bytes;
}

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char16_t unit) {
    return (unit & 0xF800) == 0xD800;
}
bool IsHighSurrogate(char16_t unit) {
    return (unit & 0xFC00) == 0xD800;
}
bool IsLowSurrogate(char16_t unit) {
    return (unit & 0xFC00) == 0xDC00;
}

std::size_t Utf8Bytes(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

char* PutUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Reads 16 bytes, which the caller must have.
bool IsAsciiBlock(const char* bytes) {
    unsigned bits = 0;
    for (std::size_t k = 0; k < kBlock; ++k)
        bits |= static_cast<unsigned char>(bytes[k]);
    return bits < 0x80;
}

// Not a code point: what DecodeUtf8Sequence gives for ill-formed bytes.
constexpr char32_t kIllFormed = 0xFFFFFFFF;

// The code point at text[i], or kIllFormed for a maximal part of an ill-formed
// sequence, as the Unicode standard delimits them; moves i past it.
char32_t DecodeUtf8Sequence(const unsigned char* text, std::size_t bytes, std::size_t& i) {
    // Leads from 0x80 to 0xC1 and above 0xF4 start no sequence: they are continuation bytes,
    // overlong two-byte forms or too high.
    const unsigned char lead = text[i++];
    if (lead < 0x80)
        return lead;
    std::size_t trail = 0;
    char32_t c = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trail = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trail = 2;
        c = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : low;   // no overlong forms
        high = lead == 0xED ? 0x9F : high; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trail = 3;
        c = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high; // nothing above U+10FFFF
    } else {
        return kIllFormed;
    }
    for (; trail > 0; --trail) {
        // A bad trail byte is left unread, so it starts the next sequence: E2 82 41 gives one
        // U+FFFD for E2 82, then 'A'.
        if (i >= bytes || text[i] < low || text[i] > high)
            return kIllFormed;
        c = (c << 6) | (text[i++] & 0x3F);
        // Only the first trail byte has a narrowed range.
        low = 0x80;
        high = 0xBF;
    }
    return c;
}

// Each ill-formed part gives one U+FFFD.
char32_t NextUtf8CodePoint(const unsigned char* text, std::size_t bytes, std::size_t& i) {
    const char32_t c = DecodeUtf8Sequence(text, bytes, i);
    return c == kIllFormed ? kReplacement : c;
}

} // namespace

bool IsWellFormedUtf8(const char* text, std::size_t bytes) {
    const auto* source = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < bytes;)
        if (DecodeUtf8Sequence(source, bytes, i) == kIllFormed)
            return false;
    return true;
}

char32_t NextUtf16CodePoint(const char16_t* text, std::size_t units, std::size_t& i) {
    const char16_t unit = text[i++];
    if (!IsSurrogate(unit))
        return unit;
    if (IsHighSurrogate(unit) && i < units && IsLowSurrogate(text[i]))
        return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i++] - 0xDC00);
    // A lone surrogate gives U+FFFD and uses only its own unit.
    return kReplacement;
}

char16_t* PutUtf16(char32_t c, char16_t* out) {
    if (c < 0x10000) {
        *out++ = static_cast<char16_t>(c);
        return out;
    }
    // The bits above 0x10000 split ten and ten: U+1F600 becomes D83D DE00.
    c -= 0x10000;
    *out++ = static_cast<char16_t>(0xD800 + (c >> 10));
    *out++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    return out;
}

std::size_t Utf8Length(const char16_t* text, std::size_t units) {
    std::size_t bytes = 0;
    std::size_t i = 0;
    while (units - i >= kBlock) {
        const Block block(text + i);
        if (IsAsciiBlock(block)) {
            bytes += kBlock;
            i += kBlock;
            continue;
        }
        if (!HasSurrogate(block)) {
            bytes += Utf8BlockBytes(block);
            i += kBlock;
            continue;
        }
        // A pair may cross into the next block, so i can stop one past blockEnd. It never passes
        // units, so units - i cannot wrap.
        const std::size_t blockEnd = i + kBlock;
        while (i < blockEnd)
            bytes += Utf8Bytes(NextUtf16CodePoint(text, units, i));
    }
    while (i < units)
        bytes += Utf8Bytes(NextUtf16CodePoint(text, units, i));
    return bytes;
}

std::size_t EncodeUtf8(const char16_t* text, std::size_t units, char* out, std::size_t capacity) {
    char* next = out;
    char* const end = out + capacity;
    std::size_t i = 0;
    // The fast loop runs only with room for the worst block, 3 bytes for each of 17 units, so it
    // checks no byte one by one.
    while (units - i >= kBlock && static_cast<std::size_t>(end - next) >= kBlockWorstBytes) {
        const Block block(text + i);
        if (IsAsciiBlock(block)) {
            for (std::size_t k = 0; k < kBlock; ++k)
                next[k] = static_cast<char>(text[i + k]);
            next += kBlock;
            i += kBlock;
            continue;
        }
        if (!HasSurrogate(block)) {
            // Without surrogates, each unit is its own code point.
            for (std::size_t k = 0; k < kBlock; ++k)
                next = PutUtf8(text[i + k], next);
            i += kBlock;
            continue;
        }
        const std::size_t blockEnd = i + kBlock;
        while (i < blockEnd)
            next = PutUtf8(NextUtf16CodePoint(text, units, i), next);
    }
    while (i < units) {
        const char32_t c = NextUtf16CodePoint(text, units, i);
        // When room runs out, the function stops with kOutputTooSmall and leaves what it wrote in
        // out.
        if (static_cast<std::size_t>(end - next) < Utf8Bytes(c))
            return kOutputTooSmall;
        next = PutUtf8(c, next);
    }
    return static_cast<std::size_t>(next - out);
}

std::size_t Utf16Length(const char* text, std::size_t bytes) {
    const auto* source = reinterpret_cast<const unsigned char*>(text);
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < bytes) {
        // Testing the first byte skips the 16-byte scan at non-ASCII positions.
        if (source[i] < 0x80 && bytes - i >= kBlock && IsAsciiBlock(text + i)) {
            units += kBlock;
            i += kBlock;
            continue;
        }
        // An ill-formed part counts as one unit, for its U+FFFD.
        units += Utf16Units(NextUtf8CodePoint(source, bytes, i));
    }
    return units;
}

std::size_t DecodeUtf8(const char* text, std::size_t bytes, char16_t* out, std::size_t capacity) {
    const auto* source = reinterpret_cast<const unsigned char*>(text);
    char16_t* next = out;
    char16_t* const end = out + capacity;
    std::size_t i = 0;
    while (i < bytes) {
        if (source[i] < 0x80 && bytes - i >= kBlock &&
            static_cast<std::size_t>(end - next) >= kBlock && IsAsciiBlock(text + i)) {
            for (std::size_t k = 0; k < kBlock; ++k)
                next[k] = source[i + k];
            next += kBlock;
            i += kBlock;
            continue;
        }
        const char32_t c = NextUtf8CodePoint(source, bytes, i);
        if (static_cast<std::size_t>(end - next) < Utf16Units(c))
            return kOutputTooSmall;
        next = PutUtf16(c, next);
    }
    return static_cast<std::size_t>(next - out);
}

} // namespace Platform
