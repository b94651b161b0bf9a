#pragma once
// UTF-16 text for calls that take WCHAR, which is char16_t on POSIX systems and
// wchar_t on Windows: the same code units either way.

#include <string>

#include "platform/Types.h"

using WideString = std::basic_string<WCHAR>;

inline WideString Wide(const std::u16string& text) {
    return WideString(text.begin(), text.end());
}
