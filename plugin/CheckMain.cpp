/*
 * Starts the check program. It hands the arguments on, prepares the process, runs the plugin, and
 * turns a failed start or any escaping exception into UNKNOWN with exit code 3.
 */
#include <cstdio>

#include "platform/Afx.h"
#include "platform/Crt.h"
#include "plugin/CheckQuillory.h"

int main(int argc, char** argv) {
    SetProcessArguments(argc, argv);
    if (!AfxWinInit(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), 0)) {
        std::printf("QUILLORY UNKNOWN - the program could not start\n");
        return 3;
    }
    try {
        return RunPlugin();
    } catch (...) {
        std::printf("QUILLORY UNKNOWN - The check could not be completed.\n");
        return 3;
    }
}
