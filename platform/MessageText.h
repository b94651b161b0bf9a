#pragma once
// Readable texts for the error numbers that the layer produces.

#ifdef _WIN32
#include <cstdarg>

#include "platform/Win32.h"
#else

#include <cstdarg>

#include "platform/Types.h"

#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200U
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000U
#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define MAKELANGID(primary, sub) ((static_cast<DWORD>(sub) << 10) | static_cast<DWORD>(primary))

// Writes the code's text, ending in ".\r\n", and returns its length; 0 with
// ERROR_MR_MID_NOT_FOUND when the layer has no text for the code.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                     LPSTR buffer, DWORD size, va_list* arguments);

#endif
