#pragma once
// Version information of executable files and the running program's own path.

#ifdef _WIN32
#include "platform/Win32.h"
#include <winver.h>
#else

#include "platform/Types.h"

// The fixed part of a version block: thirteen 32-bit fields. Each version
// pair holds the first number in the high half of its high field, the
// second in the low half, and the third and fourth likewise in its low field.
struct VS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

// The full path of a loaded module (null or GetModuleHandleA(nullptr): the
// running program) and its length. A path that does not fit is cut to
// size - 1 characters and the result is size, with ERROR_INSUFFICIENT_BUFFER.
// 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);

// The size of the block that GetFileVersionInfoA fills for the file; 0 when
// the file carries no version information or cannot be read.
DWORD GetFileVersionInfoSizeA(LPCSTR fileName, DWORD* handle);
// Fills the block, which must be as large as GetFileVersionInfoSizeA said.
BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);

// Finds a part of a filled block by its path: "\\" (the fixed information),
// "\\VarFileInfo\\Translation" (pairs of language and code page) or
// "\\StringFileInfo\\<language and code page in 8 hex digits>\\<name>" (a
// zero-terminated 8-bit text). On success *buffer points into the block and
// *length is the value's size in bytes, a text's with its terminator.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length);

#endif
