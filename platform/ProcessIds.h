#pragma once
// Identifiers of the running process and of the calling thread.

#ifdef _WIN32
#include "platform/win32/Windows.h"
#else

#include "platform/Types.h"

DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();

#endif
