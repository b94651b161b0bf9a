#include "platform/FileMove.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/FileDescriptor.h"

namespace {

using Platform::Descriptor;

// Keeps errno across clean-up calls that may change it.
class ErrnoKeeper {
  public:
    ErrnoKeeper() : saved(errno) {}
    ~ErrnoKeeper() { errno = saved; }

  private:
    int saved;
};

int RenameNoReplace(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the flag: a link cannot replace either.
    if (::link(from, to) != 0)
        return -1;
    ::unlink(from);
    return 0;
}

int Rename(const char* from, const char* to, bool replaceExisting) {
    return replaceExisting ? ::rename(from, to) : RenameNoReplace(from, to);
}

bool CopyAll(int from, int to) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno != EINTR)
                return false;
            if (put > 0)
                done += put;
        }
    }
}

std::string SiblingTemplate(const std::string& to) {
    const std::size_t slash = to.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : to.substr(0, slash);
    const std::string base = slash == std::string::npos ? to : to.substr(slash + 1);
    return directory + "/." + base + ".XXXXXX";
}

// Copies `from` into a new file beside `to` and only then puts it in place, so
// that `to` never holds part of the copy.
int CopyAcross(const char* from, const char* to, bool replaceExisting) {
    Descriptor source(::open(from, O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (source.Get() < 0 || ::fstat(source.Get(), &status) != 0)
        return -1;
    std::string sibling = SiblingTemplate(to);
    Descriptor copy(::mkostemp(sibling.data(), O_CLOEXEC));
    if (copy.Get() < 0)
        return -1;
    const bool placed = CopyAll(source.Get(), copy.Get()) &&
                        ::fchmod(copy.Get(), status.st_mode & 07777) == 0 &&
                        ::fsync(copy.Get()) == 0 && copy.Close() &&
                        Rename(sibling.c_str(), to, replaceExisting) == 0;
    if (!placed) {
        ErrnoKeeper keep;
        ::unlink(sibling.c_str());
        return -1;
    }
    // As a Windows move does, a source that cannot be removed leaves the move done.
    ::unlink(from);
    return 0;
}

} // namespace

int Platform::Move(const char* from, const char* to, bool replaceExisting) {
    if (from == nullptr || to == nullptr) {
        errno = EINVAL;
        return -1;
    }
    struct stat replaced {};
    if (replaceExisting && ::stat(to, &replaced) == 0)
        ::chmod(from, replaced.st_mode & 07777);
    if (Rename(from, to, replaceExisting) == 0)
        return 0;
    if (errno != EXDEV)
        return -1;
    return CopyAcross(from, to, replaceExisting);
}
