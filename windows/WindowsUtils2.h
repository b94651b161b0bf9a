#pragma once
// Readable one-line texts for system error codes.

#include <string>

#include "platform/Types.h"

namespace Windows {

// The code's text without its line end and final period; the library's own
// texts first when useBuiltInTexts; "Unknown error (0x..)" when there is none.
std::string GetSystemErrorText(DWORD code, bool useBuiltInTexts);
// The same for the calling thread's last error.
std::string GetLastErrorText(bool useBuiltInTexts);
// The library's own text for a code, or an empty text.
std::string GetBuiltInErrorText(DWORD code);

} // namespace Windows
