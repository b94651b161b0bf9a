#pragma once
// Kernel objects are owned by the platform layer and reached through handles.

#ifdef _WIN32
#include "platform/Win32.h"
#else
#include "platform/Types.h"

BOOL CloseHandle(HANDLE handle);
#endif

// True for a handle that the layer still knows: not null, not closed, not made up.
bool IsValidHandle(HANDLE handle);
