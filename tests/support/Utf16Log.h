#pragma once
// The one maker of UTF-16LE logs for the tests: the mark FF FE, the code units
// in little-endian order, then `tail` as it is (an odd last byte, say).

#include <string>

inline std::string Utf16Log(const std::u16string& text, const std::string& tail = "") {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes + tail;
}
