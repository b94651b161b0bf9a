#pragma once
// File descriptors: a guard that closes one, and a read that does not stop short.

#include <cstddef>
#include <cstdint>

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

// Reads up to `wanted` bytes at `offset`; fewer only at the end of the file or
// on an error.
std::size_t ReadFully(int fd, std::uint64_t offset, char* bytes, std::size_t wanted);

} // namespace Platform
