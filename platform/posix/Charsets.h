#pragma once
// Code pages as character sets, and their conversions beside UTF-8, which is our own code. A
// program that loads shared libraries converts with iconv (IconvCharsets.cpp); a static one has
// no iconv modules to load and converts single-byte sets from tables (StaticCharsets.cpp).

#include <cstddef>
#include <string>

#include "platform/Types.h"

namespace Platform {

// The name under which a code page is converted: "UTF-8" for our own code, a character set's
// name otherwise.
std::string CharsetOfCodePage(UINT codePage);

// UTF-16 to the character set, into out when it is given and only counted otherwise. A
// character the set lacks becomes defaultChar and sets usedDefault. Returns 0 or a Windows error
// number, ERROR_INVALID_PARAMETER for a set that cannot be converted.
DWORD EncodeCharset(const std::string& charset, const char16_t* text, std::size_t units, char* out,
                    std::size_t capacity, char defaultChar, bool& usedDefault,
                    std::size_t& written);

// The character set to UTF-16; a byte sequence that the set does not know becomes U+FFFD.
// Returns 0 or a Windows error number.
DWORD DecodeCharset(const std::string& charset, const char* text, std::size_t bytes, char16_t* out,
                    std::size_t capacity, std::size_t& written);

} // namespace Platform
