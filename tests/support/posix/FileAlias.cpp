/*
 * Opens the file read-only and names it through this process's /proc link to the descriptor; on
 * failure, name is not set.
 */
#include "tests/support/FileAlias.h"

#include <fcntl.h>
#include <unistd.h>

FileAlias::FileAlias(const std::string& file) : handle(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (handle >= 0)
        name = "/proc/self/fd/" + std::to_string(handle);
}

FileAlias::~FileAlias() {
    if (handle >= 0)
        ::close(static_cast<int>(handle));
}
