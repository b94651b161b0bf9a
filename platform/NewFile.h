#pragma once
// Files that must be new: nobody can plant them beforehand.

#include <cstdio>

namespace Platform {

// Creates `name` for binary reading and writing, readable and writable by its
// owner only. Fails with EEXIST when anything, a link included, is already
// there. Returns null with errno set on failure.
std::FILE* CreateNewPrivateFile(const char* name);

// Lets everybody read `file`, one made by CreateNewPrivateFile, once it is written; on Windows
// it keeps the access rules of its directory. Returns 0, or -1 with errno set.
int MakeReadableByAll(std::FILE* file);

} // namespace Platform
