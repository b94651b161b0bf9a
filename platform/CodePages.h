#pragma once
// Conversions between wide text (UTF-16) and 8-bit code pages.
//
// UTF-8 gives the Windows results: a lone surrogate becomes U+FFFD, and so does
// each maximal invalid part of a UTF-8 sequence. CP_ACP is the character set
// named by the locale (LC_ALL, LC_CTYPE, LANG), UTF-8 when none names one that
// iconv knows. Other code pages are those iconv knows by their Windows number.
// Characters a code page lacks become its default character '?'; there is no
// best-fit mapping. A static program, which cannot load iconv's modules, converts
// single-byte sets from tables and fails with ERROR_INVALID_PARAMETER for the
// others, the locale's among them, rather than take them for UTF-8.

#ifdef _WIN32
#include "platform/Win32.h"
#else

#include "platform/Types.h"

#define CP_ACP 0U
#define CP_UTF7 65000U
#define CP_UTF8 65001U

typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef BOOL* LPBOOL;

// Flags must be 0. A length of -1 converts up to and including the terminator.
// With a null buffer and size 0, returns the bytes needed; otherwise the bytes
// written. Returns 0 on failure with the reason as the last error.
// usedDefaultChar tells whether a character had no mapping; CP_UTF7 and CP_UTF8,
// which map every character, refuse it and defaultChar.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideText, int wideLength, LPSTR buffer,
                        int bufferSize, LPCSTR defaultChar, LPBOOL usedDefaultChar);

// The same from 8-bit text to UTF-16 code units.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR buffer,
                        int bufferSize);

#endif
