#pragma once
// File attributes, directory search and the path conventions of this platform.

#ifdef _WIN32
#include "platform/win32/Windows.h"

namespace Platform {
constexpr char PathSeparator = '\\';
// The second spelling of the separator that names may use.
constexpr char AltPathSeparator = '/';
// Whether names may start with a drive ("C:") or a network name ("\\server\share").
constexpr bool HasDriveNames = true;
// Where temporary files go when neither TMP nor TEMP names a directory: this
// variable's directory, then this one, as GetTempPathA looks.
constexpr const char* TempDirectoryVariable = "USERPROFILE";
constexpr const char* DefaultTempDirectory = "C:\\Windows";
} // namespace Platform
#else
#include "platform/Types.h"

namespace Platform {
constexpr char PathSeparator = '/';
// The second spelling of the separator that names may use; the same character here.
constexpr char AltPathSeparator = '/';
// Whether names may start with a drive ("C:") or a network name ("\\server\share").
constexpr bool HasDriveNames = false;
// Where temporary files go when neither TMP nor TEMP names a directory: this
// variable's directory, then this one.
constexpr const char* TempDirectoryVariable = "TMPDIR";
constexpr const char* DefaultTempDirectory = "/tmp";
} // namespace Platform

#define MAX_PATH 260
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFU
#define FILE_ATTRIBUTE_NORMAL 0x00000080U
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010U

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    char cFileName[MAX_PATH];
};

DWORD GetFileAttributesA(LPCSTR fileName);
// Looks up one name (no wildcards); cFileName is its last component as stored.
HANDLE FindFirstFileA(LPCSTR fileName, WIN32_FIND_DATAA* findData);
BOOL FindClose(HANDLE findFile);
#endif
