/*
 * Sets a variable, overwriting any old value, or removes it when value is null.
 */
#include "tests/support/Environment.h"

#include <cstdlib>

void SetEnvironment(const char* name, const char* value) {
    if (value != nullptr)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}
