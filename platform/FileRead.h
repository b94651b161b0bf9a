#pragma once
// Files opened for reading, and reads at a position of the caller's choosing.

#include <cstdint>

#ifdef _WIN32
#include "platform/Win32.h"
#else
#include "platform/FileSystem.h"
#include "platform/Types.h"

#define GENERIC_READ 0x80000000U
#define FILE_SHARE_READ 0x00000001U
#define FILE_SHARE_WRITE 0x00000002U
#define FILE_SHARE_DELETE 0x00000004U
#define OPEN_EXISTING 3U

struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
typedef DWORD* LPDWORD;

// Where a read starts: the byte offset split into its low and high 32 bits.
struct OVERLAPPED {
    std::uintptr_t Internal;
    std::uintptr_t InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
};
typedef OVERLAPPED* LPOVERLAPPED;

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    long long QuadPart;
};
typedef LARGE_INTEGER* PLARGE_INTEGER;

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
// Reads up to `toRead` bytes from the offset in `overlapped`, which must be given. Fewer
// bytes come back only at the end of the file; an offset at or past the end fails with
// ERROR_HANDLE_EOF.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
// A second handle to the file that `file` is open on, with a position of its own.
HANDLE ReOpenFile(HANDLE file, DWORD desiredAccess, DWORD shareMode, DWORD flagsAndAttributes);
// Which file a handle is open on: the volume and the file's number there.
struct BY_HANDLE_FILE_INFORMATION {
    DWORD dwVolumeSerialNumber;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
};
BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information);
// The size of the open file, as it is now; 0 for a pipe, a socket or a device.
BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);

#define FILE_TYPE_UNKNOWN 0x0000U
#define FILE_TYPE_DISK 0x0001U
#define FILE_TYPE_CHAR 0x0002U
#define FILE_TYPE_PIPE 0x0003U
// What the handle is open on: a file (DISK), a device (CHAR) or a pipe or socket (PIPE).
DWORD GetFileType(HANDLE file);
typedef FILETIME* LPFILETIME;
// The open file's times; any of the three may be null. Only the last write is kept here:
// creation and last access come back as the last write.
BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite);
#endif

namespace Platform {

// Tells the system that the `size` bytes at `offset` of the open file are read soon, so that it
// may fetch them from the disk meanwhile. Only a hint: it reports nothing, not even to the last
// error, and a range past the end of the file is no fault.
void WillRead(HANDLE file, std::uint64_t offset, std::uint64_t size);

} // namespace Platform
