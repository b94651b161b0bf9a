#include "platform/Crt.h"

// Written against the C library alone, so that it can be tried with any.

int __argc = 0;
char** __argv = nullptr;

// Taken from main rather than from the system: a chroot or a hardened unit may have no
// /proc to read them from, and not every C library hands them to code that runs before main.
void SetProcessArguments(int argc, char** argv) {
    __argc = argc;
    __argv = argv;
}
