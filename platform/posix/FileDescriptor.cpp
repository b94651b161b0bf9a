/*
 * Closes a descriptor when its guard ends, and reads a range of a file at an offset until the
 * range is full.
 */
#include "platform/posix/FileDescriptor.h"

#include <cerrno>
#include <unistd.h>

Platform::Descriptor::~Descriptor() {
    if (fd < 0)
        return;
    // close may change errno, and keeping it lets the caller read the failure that made the guard
    // unwind.
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

bool Platform::Descriptor::Close() {
    const int closing = fd;
    // The field is cleared first, so the destructor never closes this number again, even when this
    // close fails.
    fd = -1;
    return ::close(closing) == 0;
}

std::size_t Platform::ReadFully(int fd, std::uint64_t offset, char* bytes, std::size_t wanted) {
    std::size_t got = 0;
    // A signal makes the read retry. End of file or any other error stops the loop with the count
    // so far, and errno tells the two apart only if the caller cleared it beforehand.
    while (got < wanted) {
        const ssize_t read =
            ::pread(fd, bytes + got, wanted - got, static_cast<off_t>(offset + got));
        if (read > 0)
            got += static_cast<std::size_t>(read);
        else if (read < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    return got;
}
