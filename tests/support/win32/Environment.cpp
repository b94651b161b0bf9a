#include "tests/support/Environment.h"

#include <cstdlib>

void SetEnvironment(const char* name, const char* value) {
    // An empty value removes the variable, from the run-time's copy and the system's.
    ::_putenv_s(name, value != nullptr ? value : "");
}
