#pragma once
// Files by name: questions that never throw, and the changes that raise
// Brix::Error when they fail: removing, renaming, temporary files, shrinking.

#include <cstdio>
#include <string>

#include "platform/Types.h"

// True when the file or directory exists; an unexpected status failure is
// reported and counts as existing unless checkAccess cannot open it.
bool FileExists(const char* name, bool checkAccess = false);
bool DirectoryExists(const char* name);
// The size in bytes, or -1 (reported) when it cannot be read or does not fit.
int FileSize(const char* name);
// The size in bytes of a file of any size, or -1 (reported).
long long FileSize64(const char* name);
// Each component of source as the file system stores it. Returns the length
// copied, the size needed (terminator included) when destination is too small,
// or 0 on failure.
unsigned TranslateToLongPathName(const char* source, char* destination, unsigned destinationSize);

// A null name is only reported and an empty one ignored.
void RemoveFile(const char* name);
// Moves source to destination, copying across file systems. An existing
// destination fails unless replaceExisting, which replaces it in one step: when
// that fails, destination is as it was.
void RenameFile(const char* destination, const char* source, bool replaceExisting);

// The temporary directory, in its long form and ending in the separator; empty
// when none of the places looked at is a directory.
std::string GetTempDirectory();
// directory (the temporary directory when none) + prefix + random digits +
// suffix: a name that did not exist when tested, or the last one tried when a
// hundred were taken. Creates nothing.
std::string MakeTempFileName(const char* prefix, const char* directory, const char* suffix);
// Creates a file named as MakeTempFileName names it, that nobody could have
// planted and only its owner can read, trying further names while they are
// taken. Returns it open for binary writing and reading with its name, or null.
std::FILE* CreateTempFile(const char* prefix, const char* directory, const char* suffix,
                          std::string& name);

// Shrinks the file when it is larger than maxSize bytes; true when it did.
bool ShrinkFileIfNecessary(const std::string& fileName, int maxSize, DWORD keepSize,
                           const char* delimiter);
// Keeps at most the last keepSize bytes, from just after the first delimiter
// past the cut (from the cut itself without one, or when no delimiter follows
// the cut); currentSize 0xFFFFFFFF means
// "measure it". The shrunk copy replaces the file in one step, so on failure
// the file is as it was. True when the file was shrunk.
bool ShrinkFile(const std::string& fileName, DWORD keepSize, const char* delimiter,
                DWORD currentSize);
