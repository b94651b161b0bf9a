#pragma once
// File attributes, directory search and the path conventions of this platform.

#ifdef _WIN32
#include "platform/Win32.h"
#else
#include "platform/Types.h"
#endif

namespace Platform {
#ifdef _WIN32
constexpr char PathSeparator = '\\';
constexpr char AltPathSeparator = '/';
constexpr bool HasDriveNames = true;
constexpr bool NamesIgnoreCase = true;
constexpr const char* TempDirectoryVariable = "USERPROFILE";
constexpr const char* DefaultTempDirectory = "C:\\Windows";
#else
constexpr char PathSeparator = '/';
constexpr char AltPathSeparator = '/';
constexpr bool HasDriveNames = false;
constexpr bool NamesIgnoreCase = false;
constexpr const char* TempDirectoryVariable = "TMPDIR";
constexpr const char* DefaultTempDirectory = "/tmp";
#endif
// PathSeparator is the separator; AltPathSeparator is the second spelling that
// names may use, the same character where there is none. NamesIgnoreCase tells whether
// the file system takes APP.LOG and app.log for one name. HasDriveNames tells
// whether names may start with a drive ("C:") or a network name
// ("\\server\share"). When neither TMP nor TEMP names a directory, temporary
// files go to TempDirectoryVariable's directory, then to DefaultTempDirectory,
// as the system's own search does.
} // namespace Platform

#ifndef _WIN32
#define MAX_PATH 260
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFU
#define FILE_ATTRIBUTE_NORMAL 0x00000080U
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010U

// A moment in 100-nanosecond steps since 1 January 1601 (UTC).
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime; // zero where the file system does not keep it
    FILETIME ftLastWriteTime;
    char cFileName[MAX_PATH];
};

DWORD GetFileAttributesA(LPCSTR fileName);
// Looks up one name; cFileName is its last component as stored. A last component of "*"
// lists the folder instead: the first of its entries comes back here, the others from
// FindNextFileA, which fails with ERROR_NO_MORE_FILES after the last.
HANDLE FindFirstFileA(LPCSTR fileName, WIN32_FIND_DATAA* findData);
BOOL FindNextFileA(HANDLE findFile, WIN32_FIND_DATAA* findData);
BOOL FindClose(HANDLE findFile);
#endif
