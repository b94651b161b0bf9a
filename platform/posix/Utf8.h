#pragma once
// The one UTF-16 <-> UTF-8 codec of the layer, with the Windows treatment of
// bad input: the code page conversions and the version block use it.

#include <cstddef>

namespace Platform {

// Returned by the Encode functions when the output does not fit.
constexpr std::size_t kOutputTooSmall = static_cast<std::size_t>(-1);

// Bytes that EncodeUtf8 writes for this text.
std::size_t Utf8Length(const char16_t* text, std::size_t units);
// Writes the UTF-8 form of the text; returns the bytes written or kOutputTooSmall.
std::size_t EncodeUtf8(const char16_t* text, std::size_t units, char* out, std::size_t capacity);

// True when the bytes are UTF-8 throughout: no overlong form, surrogate, code
// point above U+10FFFF or cut sequence.
bool IsWellFormedUtf8(const char* text, std::size_t bytes);

// Code units that DecodeUtf8 writes for this text.
std::size_t Utf16Length(const char* text, std::size_t bytes);
// Writes the UTF-16 form of the text; returns the units written or kOutputTooSmall.
std::size_t DecodeUtf8(const char* text, std::size_t bytes, char16_t* out, std::size_t capacity);

// The code point at text[i], U+FFFD for a lone surrogate; moves i past it.
char32_t NextUtf16CodePoint(const char16_t* text, std::size_t units, std::size_t& i);
// Code units of a code point in UTF-16, and writing them.
inline std::size_t Utf16Units(char32_t c) {
    return c < 0x10000 ? 1 : 2;
}
char16_t* PutUtf16(char32_t c, char16_t* out);

} // namespace Platform
