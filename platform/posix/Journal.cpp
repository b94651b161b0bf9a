/*
 * Tells whether the process may open the journal files of a folder and of the folders directly in
 * it, answering 0 or a negated errno; the first error found ends the walk.
 */
#include "platform/Journal.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only a name longer than the suffix counts: "a.journal~" matches, a bare ".journal" does not.
bool IsJournalName(const std::string& name) {
    for (const std::string end : {".journal", ".journal~"})
        if (name.size() > end.size() &&
            name.compare(name.size() - end.size(), end.size(), end) == 0)
            return true;
    return false;
}

// The journal reads the files of a folder and of the folders in it, such as the machine's.
int FolderReadable(const std::string& folder, int depth) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return -errno;
    int result = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0)
            continue;
        if (S_ISDIR(status.st_mode) && depth > 0) {
            result = FolderReadable(path, depth - 1);
            // A subfolder that vanished between the listing and its own open is not an error.
            if (result == -ENOENT)
                result = 0;
        } else if (S_ISREG(status.st_mode) && IsJournalName(name)) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            // Only a refused open is reported, as -EACCES; any other failure to open leaves the
            // file alone.
            if (fd < 0)
                result = errno == EACCES || errno == EPERM ? -EACCES : 0;
            else
                ::close(fd);
        }
        if (result != 0)
            break;
    }
    ::closedir(listing);
    return result;
}

} // namespace

int JournalFilesReadable(const char* directory) {
    if (directory != nullptr)
        return FolderReadable(directory, 1);
    // A missing named folder gives -ENOENT; a missing default folder is skipped, so either may be
    // absent.
    for (const char* folder : {"/run/log/journal", "/var/log/journal"})
        if (const int result = FolderReadable(folder, 1); result != 0 && result != -ENOENT)
            return result;
    return 0;
}
