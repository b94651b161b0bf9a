#pragma once
// GNU's memrchr, which the line walk still calls by name.

#include <cstddef>

inline void* memrchr(const void* bytes, int wanted, std::size_t size) {
    const auto* at = static_cast<const unsigned char*>(bytes) + size;
    while (at != bytes)
        if (*--at == static_cast<unsigned char>(wanted))
            return const_cast<unsigned char*>(at);
    return nullptr;
}
