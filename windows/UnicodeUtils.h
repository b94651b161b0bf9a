#pragma once
// Conversions between wide text (UTF-16), UTF-8 and the ANSI code page.
//
// Buffers handed back are arrays from new[], zero-terminated one element past
// the count, and owned by the caller (ArrayMemorySentry). A length of -1 means
// "up to and including the terminator", and the counts handed back then
// include it too.

#include <string>

#include "platform/CodePages.h"
#include "platform/Types.h"

// Null and 0 when there is nothing or the conversion fails (reported, never
// thrown); the failing call's error then stays the last error. A character
// that the code page lacks becomes its default character and is reported.
void UnicodeToMBStr(UINT codePage, char** buffer, int* length, const WCHAR* wstr, int wlength);
void UnicodeToMBStr(char** buffer, int* length, const WCHAR* wstr, int wlength);
char* UnicodeToMBStr(UINT codePage, const WCHAR* wstr, int wlength);
char* UnicodeToMBStr(const WCHAR* wstr, int wlength);
// The text up to its first zero byte; empty when there is no buffer.
std::string UnicodeToMBString(UINT codePage, const WCHAR* wstr, int wlength);

// ANSI to wide; null only for a null str, an empty text when the conversion fails.
WCHAR* MBStrToUnicode(const char* str);
std::basic_string<WCHAR> MBStrToUnicodeString(const char* str);

// ANSI to UTF-8; throws Brix::Error with the system's text when a conversion fails.
void ToUTF8(std::string& utf8, const char* str);
std::string ToUTF8(const char* str);
std::string ToUTF8(const std::string& text);

// UTF-8 to wide; throws Brix::Error with the system's text when a conversion
// fails. An empty text is a fresh one-element array, released like any other.
void UTF8ToUnicode(WCHAR** wstr, int* wlength, const char* str, int length);
std::basic_string<WCHAR> UTF8ToUnicode(const char* str, int length);

// UTF-8 to ANSI; throws what UTF8ToUnicode throws.
std::string UTF8ToMBStr(const char* str, int length);
void UTF8ToMBStr(char** buffer, int* outLength, const char* str, int length);
