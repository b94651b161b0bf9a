#include "platform/Handles.h"

bool IsValidHandle(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    // A question, not a failure: the caller's last error stays as it was.
    const DWORD error = GetLastError();
    DWORD flags = 0;
    const bool known = GetHandleInformation(handle, &flags) != FALSE;
    SetLastError(error);
    return known;
}
