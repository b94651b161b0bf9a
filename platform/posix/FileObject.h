#pragma once
// What a file handle holds on this platform.

#include <unistd.h>

#include "platform/posix/KernelObject.h"

namespace Platform {

struct FileObject : KernelObject {
    explicit FileObject(int fd) : fd(fd) {}
    ~FileObject() override { ::close(fd); }
    int fd;
};

} // namespace Platform
