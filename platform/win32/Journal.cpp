#include "platform/Journal.h"

// Windows has no systemd journal.

const char* JournalUnavailable() {
    return "the systemd journal exists only on Linux";
}
int JournalFilesReadable(const char*) {
    return -ENOSYS;
}
