#include "platform/Crt.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// Written against the C library alone, so that it can be tried with any.

int __argc = 0;
char** __argv = nullptr;

namespace {

// All of a file, with a zero byte after it; null when it cannot be read.
char* ReadWhole(const char* name, size_t& size) {
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    size_t capacity = 4096;
    size = 0;
    char* bytes = static_cast<char*>(::malloc(capacity + 1));
    while (bytes != nullptr) {
        if (size == capacity) {
            capacity *= 2;
            char* grown = static_cast<char*>(::realloc(bytes, capacity + 1));
            if (grown == nullptr) {
                ::free(bytes);
                bytes = nullptr;
                break;
            }
            bytes = grown;
        }
        const ssize_t got = ::read(fd, bytes + size, capacity - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::free(bytes);
            bytes = nullptr;
        }
        if (got <= 0)
            break;
        size += static_cast<size_t>(got);
    }
    ::close(fd);
    if (bytes != nullptr)
        bytes[size] = '\0';
    return bytes;
}

// The kernel keeps each process's arguments, each ending in a zero byte. Only
// glibc hands them to the initialisers that run before main, so the layer reads
// them itself; they stay for the life of the process.
struct ArgumentCapture {
    ArgumentCapture() {
        size_t size = 0;
        char* bytes = ReadWhole("/proc/self/cmdline", size);
        if (bytes == nullptr)
            return;
        int count = 0;
        for (size_t i = 0; i < size; ++i)
            count += bytes[i] == '\0';
        char** vector =
            static_cast<char**>(::malloc((static_cast<size_t>(count) + 1) * sizeof(char*)));
        if (vector == nullptr) {
            ::free(bytes);
            return;
        }
        for (int i = 0, at = 0; i < count; ++i) {
            vector[i] = bytes + at;
            while (bytes[at] != '\0')
                ++at;
            ++at;
        }
        vector[count] = nullptr;
        __argc = count;
        __argv = vector;
    }
};

const ArgumentCapture capture;

} // namespace
