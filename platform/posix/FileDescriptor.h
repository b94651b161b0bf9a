#pragma once
// File descriptors: a guard that closes one, a read that does not stop short, and the
// file times that the system keeps.

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "platform/FileSystem.h"

namespace Platform {

// Closes its descriptor when it ends, keeping errno as the failure left it.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();
    int Get() const { return fd; }
    // Closes now, reporting what close reports: a late write error shows there.
    bool Close();

  private:
    int fd;
};

// A moment of the file system as the Windows file time that names it.
inline FILETIME FileTimeOf(const struct timespec& moment) {
    // 100-nanosecond steps, counted from 1601 rather than 1970.
    const std::uint64_t steps = static_cast<std::uint64_t>(moment.tv_sec) * 10000000U +
                                static_cast<std::uint64_t>(moment.tv_nsec) / 100U +
                                116444736000000000ULL;
    return {static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
}

// Reads up to `wanted` bytes at `offset`; fewer only at the end of the file or
// on an error.
std::size_t ReadFully(int fd, std::uint64_t offset, char* bytes, std::size_t wanted);

} // namespace Platform
