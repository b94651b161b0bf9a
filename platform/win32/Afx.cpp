#include "platform/Afx.h"

BOOL AfxWinInit(HINSTANCE instance, HINSTANCE /*previousInstance*/, LPSTR commandLine,
                int /*showCmd*/) {
    // A check run by a supervisor has nobody to answer a dialog box: the
    // failing call reports its error instead.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    return instance != nullptr && commandLine != nullptr;
}
