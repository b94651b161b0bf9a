#pragma once
// Kernel objects are owned by the platform layer and reached through handles.

#include "platform/Types.h"

BOOL CloseHandle(HANDLE handle);

// True for a handle that the layer still knows: not null, not closed, not made up.
bool IsValidHandle(HANDLE handle);
