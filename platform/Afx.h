#pragma once
// The application framework's console start-up.

#include "platform/Types.h"

HMODULE GetModuleHandleA(LPCSTR moduleName);
LPSTR GetCommandLineA();
BOOL AfxWinInit(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCmd);
