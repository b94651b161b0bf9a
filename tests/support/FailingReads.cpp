// Loaded with LD_PRELOAD into a program under test, makes its positioned reads fail
// as they do on a failing disk: every read that reaches the byte offset in
// QUILLORY_FAIL_READS_FROM or beyond fails with the errno in QUILLORY_FAIL_READS_ERRNO,
// or, with QUILLORY_HANG_READS set, never returns, as on a dead network file system.

#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

using PositionedRead = ssize_t (*)(int, void*, size_t, off_t);

bool Fails(size_t count, off_t offset) {
    const char* from = std::getenv("QUILLORY_FAIL_READS_FROM");
    if (from == nullptr || count == 0)
        return false;
    if (offset + static_cast<off_t>(count) <= std::strtoll(from, nullptr, 10))
        return false;
    while (std::getenv("QUILLORY_HANG_READS") != nullptr)
        ::sleep(1000);
    const char* error = std::getenv("QUILLORY_FAIL_READS_ERRNO");
    errno = error != nullptr ? std::atoi(error) : EIO;
    return true;
}

ssize_t Read(const char* name, int fd, void* bytes, size_t count, off_t offset) {
    if (Fails(count, offset))
        return -1;
    static const auto real = reinterpret_cast<PositionedRead>(::dlsym(RTLD_NEXT, name));
    return real(fd, bytes, count, offset);
}

} // namespace

extern "C" ssize_t pread(int fd, void* bytes, size_t count, off_t offset) {
    return Read("pread", fd, bytes, count, offset);
}

extern "C" ssize_t pread64(int fd, void* bytes, size_t count, off_t offset) {
    return Read("pread64", fd, bytes, count, offset);
}
