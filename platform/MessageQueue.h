#pragma once
// Each thread's message queue. Windows gives every thread one; POSIX threads
// have none, so there nothing is ever waiting and a wait is a plain wait.

#ifdef _WIN32
#include "platform/Win32.h"
#else

#include <cstdint>

#include "platform/Types.h"

typedef struct HWND__* HWND;
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
typedef MSG* LPMSG;

#define WM_QUIT 0x0012U
#define WM_TIMER 0x0113U

#define PM_NOREMOVE 0x0000U
#define PM_REMOVE 0x0001U
#define QS_ALLINPUT 0x04FFU

// FALSE: no message is ever waiting. Takes no filter: hWnd must be null and
// both bounds 0.
BOOL PeekMessageA(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeMsg);
// Waits for one handle (count must be 1, waitAll false) as WaitForSingleObject
// does: no input ever ends it.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds, DWORD wakeMask);

#endif
