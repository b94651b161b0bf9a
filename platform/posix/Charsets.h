#pragma once
// Code pages as character sets, and the conversions that iconv does for us.

#include <cstddef>
#include <string>

#include "platform/Types.h"

namespace Platform {

// The name under which a code page is converted: "UTF-8" for our own code,
// an iconv name otherwise, empty for no code page at all.
std::string CharsetOfCodePage(UINT codePage);

// UTF-16 to the character set, into out when it is given and only counted
// otherwise. A character the set lacks becomes defaultChar and sets
// usedDefault. Returns 0 or a Windows error number.
DWORD EncodeWithIconv(const std::string& charset, const char16_t* text, std::size_t units,
                      char* out, std::size_t capacity, char defaultChar, bool& usedDefault,
                      std::size_t& written);

// The character set to UTF-16; a byte sequence that the set does not know
// becomes U+FFFD. Returns 0 or a Windows error number.
DWORD DecodeWithIconv(const std::string& charset, const char* text, std::size_t bytes,
                      char16_t* out, std::size_t capacity, std::size_t& written);

} // namespace Platform
