#pragma once
// UTF-16 code units as the UTF-8 text that lines are matched in.

#include <cstddef>
#include <string>

#include "platform/Types.h"

// Sets `text` to the UTF-8 form of `count` code units. Throws Brix::Error when they
// cannot be converted: a verdict on text never read would be no verdict.
void AssignUtf8(std::string& text, const WCHAR* units, std::size_t count);
