/*
 * Creates owner-only files and can later make them readable by all.
 */
#include "platform/NewFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::FILE* Platform::CreateNewPrivateFile(const char* name) {
    // Fails on an existing name or a link; mode 0600.
    const int fd = ::open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "w+b");
    // The created file is removed and errno kept for the caller.
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        ::unlink(name);
        errno = error;
    }
    return file;
}

int Platform::MakeReadableByAll(std::FILE* file) {
    return ::fchmod(::fileno(file), 0644);
}
