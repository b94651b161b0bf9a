#pragma once
// A directory in /dev/shm, usually a tmpfs, and one under the working
// directory, usually on disk: for moves that must cross file systems.

#include <memory>
#include <string>
#include <sys/stat.h>

#include "tests/support/TempDir.h"

struct TwoFileSystems {
    TwoFileSystems() {
        struct stat memoryStatus {};
        struct stat diskStatus {};
        if (::stat("/dev/shm", &memoryStatus) != 0 || ::stat(".", &diskStatus) != 0) {
            skipReason = "/dev/shm or the working directory cannot be examined";
            return;
        }
        if (memoryStatus.st_dev == diskStatus.st_dev) {
            skipReason = "/dev/shm and the working directory are on one file system here";
            return;
        }
        memory = std::make_unique<TempDir>("/dev/shm");
        disk = std::make_unique<TempDir>(".");
    }
    // Empty when both directories exist on different file systems.
    std::string skipReason;
    std::unique_ptr<TempDir> memory;
    std::unique_ptr<TempDir> disk;
};
