#pragma once
// Identifiers of the running process and of the calling thread.

#ifdef _WIN32
#include "platform/Win32.h"
#else

#include "platform/Types.h"

DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();

#endif
