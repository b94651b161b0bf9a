#include "platform/Afx.h"

#include <csignal>
#include <string>

#include "platform/Crt.h"
#include "platform/LastError.h"

namespace {
const char moduleMarker = 0;
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    if (moduleName != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return const_cast<char*>(&moduleMarker);
}

LPSTR GetCommandLineA() {
    // Rebuilt in the Windows form: arguments with blanks are quoted.
    static std::string commandLine = [] {
        std::string line;
        for (int i = 0; i < __argc; ++i) {
            const std::string argument = __argv[i];
            if (i > 0)
                line += ' ';
            const bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
            line += quote ? '"' + argument + '"' : argument;
        }
        return line;
    }();
    return commandLine.data();
}

BOOL AfxWinInit(HINSTANCE instance, HINSTANCE /*previousInstance*/, LPSTR commandLine,
                int /*showCmd*/) {
    // A console program whose reader has gone away gets write errors, as on
    // Windows, instead of being killed by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    return instance != nullptr && commandLine != nullptr;
}
