/*
 * Removes and moves files by name, turning a failed call into a Brix::Error. Each function reads
 * errno right after its failing call and picks its text from its own table, so the same errno can
 * read differently for a removal and for a move. Bad arguments and a missing source are caught
 * before any move is tried, and they throw with errno 0.
 */
#include "windows/Files.h"

#include <cerrno>
#include <cstdio>

#include "base/Diagnostics.h"
#include "base/Error.h"
#include "platform/FileMove.h"

namespace {

// Any errno not listed gets the generic text; the POSIX tests expect this for ENOTEMPTY.
const char* RemoveMessage(int error) {
    switch (error) {
    case 2:
        return "File or path not found";
    case 13:
        return "Path/file access error";
    default:
        return "Unable to access the file";
    }
}

const char* RenameMessage(int error) {
    switch (error) {
    case 2:
        return "File or path not found";
    case 13:
        // Refused by the file system; an existing destination is 17 (EEXIST).
        return "Access denied";
    case 22:
        return "Name contains invalid characters";
    default:
        return "Unable to move the file";
    }
}

} // namespace

void RemoveFile(const char* name) {
    // A null name is only asserted and returns without throwing. An empty name also returns
    // without calling remove.
    if (name == nullptr) {
        ASSERT(name);
        return;
    }
    if (*name == '\0' || std::remove(name) == 0)
        return;
    // errno is read at once, before building the error can change it.
    const int error = errno;
    throw Brix::Error(RemoveMessage(error), true, error, 0);
}

void RenameFile(const char* destination, const char* source, bool replaceExisting) {
    if (destination == nullptr || *destination == '\0' || source == nullptr || *source == '\0') {
        ASSERT_FAILED("Bad arguments to RenameFile!");
        throw Brix::Error("Invalid arguments", false, 0, 0);
    }
    // The source is only stat'ed here (checkAccess false). The move is tried only after this check
    // passes, and a non-zero result from Platform::Move means failure with errno set.
    if (!FileExists(source, false)) {
        ASSERT_FAILED("RenameFile: Source file does not exit!");
        throw Brix::Error("The source file does not exist", false, 0, 0);
    }
    if (Platform::Move(source, destination, replaceExisting) == 0)
        return;
    const int error = errno;
    throw Brix::Error(RenameMessage(error), true, error, 0);
}
