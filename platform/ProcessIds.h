#pragma once
// Identifiers of the running process and of the calling thread.

#include "platform/Types.h"

DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
