#include "platform/NewFile.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

std::FILE* Platform::CreateNewPrivateFile(const char* name) {
    // _O_EXCL creates the file or fails, whatever already has the name; the
    // new file takes the access rules of its directory.
    const int fd = ::_open(name, _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                           _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::_fdopen(fd, "w+b");
    if (file == nullptr) {
        const int error = errno;
        ::_close(fd);
        ::_unlink(name);
        errno = error;
    }
    return file;
}

int Platform::MakeReadableByAll(std::FILE*) {
    return 0;
}
