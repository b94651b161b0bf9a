#pragma once
// Searches of a byte range that the C library offers only on some platforms.

#include <cstddef>
#include <cstring>

namespace Platform {

// The last byte equal to `wanted` among the `size` bytes from `bytes`, or null.
inline const char* FindLastByte(const char* bytes, char wanted, std::size_t size) {
#if defined(__GLIBC__)
    return static_cast<const char*>(::memrchr(bytes, wanted, size));
#else
    for (std::size_t i = size; i > 0; --i)
        if (bytes[i - 1] == wanted)
            return bytes + i - 1;
    return nullptr;
#endif
}

} // namespace Platform
