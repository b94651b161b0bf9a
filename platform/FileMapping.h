#pragma once
// Read-only files and their memory-mapped views.
//
// A view never kills the process when its file is truncated underneath it:
// bytes that have left the file read as zeros, with a line feed closing every
// mebibyte, so a reader meets short empty-looking lines instead of a signal.

#include "platform/FileSystem.h"
#include "platform/Types.h"

#define GENERIC_READ 0x80000000U
#define FILE_SHARE_READ 0x00000001U
#define FILE_SHARE_WRITE 0x00000002U
#define OPEN_EXISTING 3U
#define PAGE_READONLY 0x02U
#define FILE_MAP_READ 0x0004U

struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name);
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow,
                     SIZE_T bytesToMap);
BOOL FlushViewOfFile(LPCVOID baseAddress, SIZE_T bytesToFlush);
BOOL UnmapViewOfFile(LPCVOID baseAddress);
