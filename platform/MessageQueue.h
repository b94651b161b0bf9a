#pragma once
// Each thread's message queue. There are no windows on this platform: a queue
// holds thread messages only, and a posted quit is seen once it is the last.

#ifdef _WIN32
#include "platform/win32/Windows.h"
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
#define WM_USER 0x0400U

#define PM_NOREMOVE 0x0000U
#define PM_REMOVE 0x0001U
#define QS_ALLINPUT 0x04FFU

// Takes no filter: hWnd must be null and both bounds 0.
BOOL PeekMessageA(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeMsg);
// Fails with ERROR_INVALID_THREAD_ID when the thread has no queue yet; the
// caller's own queue is made on demand.
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// Waits for one handle (count must be 1, waitAll false) or for input that
// arrived since the thread last looked at its queue. Returns WAIT_OBJECT_0,
// WAIT_ABANDONED_0, WAIT_OBJECT_0 + 1 for input, WAIT_TIMEOUT or WAIT_FAILED.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds, DWORD wakeMask);

#endif
