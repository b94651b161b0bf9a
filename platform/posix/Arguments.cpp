#include "platform/Crt.h"

int __argc = 0;
char** __argv = nullptr;

namespace {

// glibc hands every initialiser the program's arguments before main runs.
void CaptureArguments(int argc, char** argv, char** /*environment*/) {
    __argc = argc;
    __argv = argv;
}

__attribute__((section(".init_array"), used)) void (*const captureArguments)(int, char**,
                                                                              char**) =
    CaptureArguments;

} // namespace
