#pragma once
// Questions about names in the file system. None of them throws.

// True when the file or directory exists; an unexpected status failure is
// reported and counts as existing unless checkAccess cannot open it.
bool FileExists(const char* name, bool checkAccess);
bool DirectoryExists(const char* name);
// The size in bytes, or -1 (reported) when it cannot be read or does not fit.
int FileSize(const char* name);
// The size in bytes of a file of any size, or -1 (reported).
long long FileSize64(const char* name);
// Each component of source as the file system stores it. Returns the length
// copied, the size needed (terminator included) when destination is too small,
// or 0 on failure.
unsigned TranslateToLongPathName(const char* source, char* destination, unsigned destinationSize);
