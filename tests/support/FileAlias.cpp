/*
 * Holds the file open read-only and names it /proc/self/fd/N, closing the descriptor at
 * destruction.
 */
#include "tests/support/FileAlias.h"

#include <fcntl.h>
#include <unistd.h>

FileAlias::FileAlias(const std::string& file) : fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd >= 0)
        name = "/proc/self/fd/" + std::to_string(fd);
}

FileAlias::~FileAlias() {
    if (fd >= 0)
        ::close(fd);
}
