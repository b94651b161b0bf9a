// Loaded with LD_PRELOAD into a program under test, makes its positioned reads fail
// as they do on a failing disk: every read that reaches the byte offset in
// QUILLORY_FAIL_READS_FROM or beyond fails with the errno in QUILLORY_FAIL_READS_ERRNO,
// or, with QUILLORY_HANG_READS set, never returns, as on a dead network file system.
//
// Or cuts a file while the program reads it, as a writer's copytruncate does: just before the
// program's read of the file QUILLORY_CUT_FILE numbered QUILLORY_CUT_AT_READ (from 0, over all
// its threads) is served, the file is cut to QUILLORY_CUT_TO bytes, and what the file
// QUILLORY_CUT_THEN_APPEND holds, if that is set, is appended to it.

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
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

bool IsFile(int fd, const char* name) {
    struct stat opened, named;
    return ::fstat(fd, &opened) == 0 && ::stat(name, &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

void Append(const char* to, const char* from) {
    const int in = ::open(from, O_RDONLY);
    const int out = ::open(to, O_WRONLY | O_APPEND);
    if (in < 0 || out < 0)
        std::abort();
    char bytes[4096];
    for (ssize_t got; (got = ::read(in, bytes, sizeof bytes)) > 0;)
        if (::write(out, bytes, static_cast<size_t>(got)) != got)
            std::abort();
    ::close(in);
    ::close(out);
}

// A failure here would leave the test judging a walk of a file that was never cut.
void CutIfDue(int fd) {
    const char* name = std::getenv("QUILLORY_CUT_FILE");
    if (name == nullptr || !IsFile(fd, name))
        return;
    static std::atomic<long long> reads{0};
    if (reads++ != std::atoll(std::getenv("QUILLORY_CUT_AT_READ")))
        return;
    if (::truncate(name, std::atoll(std::getenv("QUILLORY_CUT_TO"))) != 0)
        std::abort();
    if (const char* then = std::getenv("QUILLORY_CUT_THEN_APPEND"))
        Append(name, then);
}

ssize_t Read(const char* name, int fd, void* bytes, size_t count, off_t offset) {
    if (Fails(count, offset))
        return -1;
    CutIfDue(fd);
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
