#pragma once
// Kernel mutexes: recursive for their owning thread. On Windows a mutex whose
// owner ends without releasing it is abandoned, and the next wait gets it with
// WAIT_ABANDONED; here only unnamed ones exist, and such a mutex stays taken.

#ifdef _WIN32
#include "platform/Win32.h"
#else

#include "platform/FileRead.h"
#include "platform/Types.h"

#define WAIT_OBJECT_0 0x00000000U
#define WAIT_ABANDONED 0x00000080U
#define WAIT_ABANDONED_0 WAIT_ABANDONED
#define WAIT_TIMEOUT 0x00000102U
#define WAIT_FAILED 0xFFFFFFFFU

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCSTR name);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL ReleaseMutex(HANDLE mutex);

#endif
