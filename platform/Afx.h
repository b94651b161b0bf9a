/*
 * Declares AfxWinInit for every platform and, outside Windows, the GetModuleHandleA and
 * GetCommandLineA calls beside it.
 */
#pragma once
// The application framework's console start-up.

#ifdef _WIN32
#include "platform/Win32.h"
#else
#include "platform/Types.h"

HMODULE GetModuleHandleA(LPCSTR moduleName);
LPSTR GetCommandLineA();
#endif

BOOL AfxWinInit(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCmd);
