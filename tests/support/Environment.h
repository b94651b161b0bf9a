#pragma once
// Changes to this process's environment, seen by getenv and by child processes.

// Sets the variable, or unsets it when value is null.
void SetEnvironment(const char* name, const char* value);
