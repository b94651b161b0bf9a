#include "platform/MessageQueue.h"

#include "platform/AfxThread.h"
#include "platform/LastError.h"
#include "platform/Mutex.h"

BOOL PeekMessageA(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    if (msg == nullptr || hWnd != nullptr || filterMin != 0 || filterMax != 0 ||
        (removeMsg & ~PM_REMOVE) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return FALSE;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds, DWORD wakeMask) {
    if (count != 1 || handles == nullptr || waitAll || wakeMask != QS_ALLINPUT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return WaitForSingleObject(handles[0], milliseconds);
}

BOOL AfxPumpMessage() {
    // Nothing can ever come: the pump ends as it would on a quit, instead of
    // waiting for ever.
    return FALSE;
}

void AfxPostQuitMessage(int /*exitCode*/) {}
