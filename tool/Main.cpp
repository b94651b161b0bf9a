#include <cstdio>

#include "platform/Afx.h"
#include "platform/Crt.h"
#include "tool/QuillorySanityCheck.h"

int main(int argc, char** argv) {
    SetProcessArguments(argc, argv);
    if (!AfxWinInit(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), 0)) {
        std::printf("Fatal Error: MFC initialization failed\n");
        return -1;
    }
    try {
        return RunCheck();
    } catch (...) {
        // Whatever escaped the run's own handlers still ends as a failure, not a crash.
        std::printf("Internal error: the check could not be completed.\n\n");
        return -1;
    }
}
