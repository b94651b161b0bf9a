#pragma once
// Read-only memory-mapped views of files.
//
// A view is a plain mapping of its file. When the file is cut short while it is
// mapped, reading a page that has left the file does not kill the program: the
// page reads as zeros and the view counts as damaged. Every other fault takes
// its normal course.

#ifdef _WIN32
#include "platform/Win32.h"
#else
#include "platform/FileRead.h"
#include "platform/Types.h"

#define PAGE_READONLY 0x02U
#define FILE_MAP_READ 0x0004U

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name);
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow,
                     SIZE_T bytesToMap);
BOOL FlushViewOfFile(LPCVOID baseAddress, SIZE_T bytesToFlush);
BOOL UnmapViewOfFile(LPCVOID baseAddress);

#endif

namespace Platform {
// True once a page of the live view at `baseAddress` was read after its bytes had left
// the file, so that it read as zeros instead of the file's bytes.
bool IsViewDamaged(LPCVOID baseAddress);
} // namespace Platform
