#include "platform/Crt.h"

// The run-time filled __argc and __argv before main, from the same command line.
void SetProcessArguments(int /*argc*/, char** /*argv*/) {}
