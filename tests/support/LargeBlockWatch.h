#pragma once
// Whether the allocator still holds a large block from malloc, for the tests of what frees
// one, in every build rather than only where LeakSanitizer runs. The allocator's own count of
// the bytes handed out tells; on Windows, whose run-time keeps no such count, the state of the
// block's pages does, which a block this large has to itself.

#include <cstddef>

#if defined(_WIN32)
#include <windows.h>
#else
#include <malloc.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUILLORY_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUILLORY_SANITIZED_ALLOCATOR 1
#endif

#if defined(QUILLORY_SANITIZED_ALLOCATOR)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

constexpr std::size_t kLargeBlock = std::size_t{8} << 20;

class LargeBlockWatch {
  public:
    // Made before the block is allocated.
    LargeBlockWatch() : before(BytesInUse()) {}

    // Watches `block`, of kLargeBlock bytes, just allocated.
    void Watch(void* block) {
        seen = block;
#if defined(_WIN32)
        MEMORY_BASIC_INFORMATION pages{};
        if (VirtualQuery(block, &pages, sizeof pages) == sizeof pages)
            region = pages.BaseAddress;
#endif
    }

    // Whether the block is handed out and not yet had back.
    bool Held() const {
#if defined(_WIN32)
        MEMORY_BASIC_INFORMATION pages{};
        return region != nullptr && VirtualQuery(region, &pages, sizeof pages) == sizeof pages &&
               pages.State == MEM_COMMIT;
#else
        return BytesInUse() >= before + kLargeBlock / 2;
#endif
    }

  private:
    static std::size_t BytesInUse() {
#if defined(QUILLORY_SANITIZED_ALLOCATOR)
        return __sanitizer_get_current_allocated_bytes();
#elif defined(_WIN32)
        return 0;
#else
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
#endif
    }

    std::size_t before;
#if defined(_WIN32)
    // The pages' own address, as the system gives it: the block's pointer is not used once freed.
    void* region = nullptr;
#endif
    // Seen from outside, so that the compiler cannot drop a malloc and a free with no use between.
    static inline void* volatile seen = nullptr;
};
