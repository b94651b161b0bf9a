#pragma once
// Moving a file to a new name, on one file system or across two.

namespace Platform {

// Moves `from` to `to`; across file systems the file is copied next to `to`
// first, so `to` never shows a partial copy, and `from` is removed afterwards.
// Without replaceExisting an existing `to` fails with EEXIST; with it, `to` is
// replaced in one step and keeps its permissions. Returns 0, or -1 with errno
// set, and then `to` is as it was.
int Move(const char* from, const char* to, bool replaceExisting);

} // namespace Platform
