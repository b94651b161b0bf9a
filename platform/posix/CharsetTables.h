#pragma once
// Single-byte character sets converted from tables, which scripts/charset-tables made from
// glibc's iconv: what a static program, which has no iconv modules, converts besides UTF-8.

#include <cstddef>
#include <string>

#include "platform/Types.h"

namespace Platform {

struct CharsetTable {
    const char* names[4]; // iconv's own first, then others it goes by; null after the last
    char16_t points[256]; // the character of each byte, U+FFFD where the set has none
};

// The table of a set named as iconv or a locale names it, case, '-' and '_' aside
// ("ISO-8859-15", "iso885915", "WINDOWS-1252"); null for a set that has none.
const CharsetTable* FindCharsetTable(const std::string& name);

// All of them, `count` in number.
const CharsetTable* CharsetTables(std::size_t& count);

// As EncodeCharset and DecodeCharset of platform/posix/Charsets.h. A character that the set
// lacks becomes defaultChar, one for each code point; an undefined byte becomes U+FFFD.
DWORD EncodeWithTable(const CharsetTable& table, const char16_t* text, std::size_t units, char* out,
                      std::size_t capacity, char defaultChar, bool& usedDefault,
                      std::size_t& written);
DWORD DecodeWithTable(const CharsetTable& table, const char* text, std::size_t bytes, char16_t* out,
                      std::size_t capacity, std::size_t& written);

} // namespace Platform
