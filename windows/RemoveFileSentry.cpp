/*
 * The destructor removes the named file only when the guard is armed and has a name. A Brix::Error
 * from the removal is caught, asserted and traced, so it never leaves the destructor. Dump traces
 * the name together with the flag.
 */
#include "windows/RemoveFileSentry.h"

#include "base/Diagnostics.h"
#include "base/Error.h"
#include "windows/Files.h"

RemoveFileSentry::~RemoveFileSentry() {
    if (fileName.empty() || !autoRemove)
        return;
    try {
        RemoveFile(fileName.c_str());
        TRACE("~RemoveFileSentry: Removed file [%s].\n", fileName.c_str());
    } catch (const Brix::Error& error) {
        ASSERT(false);
        TRACE("~RemoveFileSentry: Unable to remove file [%s]: %s.\n", fileName.c_str(),
              error.GetText().c_str());
    }
}

void RemoveFileSentry::Dump(const char* prefix) const {
    TRACE("%s[%s] (autoRemove = %s)\n", prefix, fileName.c_str(), autoRemove ? "Yes" : "No");
}
