/*
 * Supplies the Microsoft C runtime calls the program uses, built on POSIX: a file's size,
 * case-blind comparison, the clock and local time.
 */
#include "platform/Crt.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/stat.h>
#include <sys/time.h>

// Fills only st_size of the result, and the other fields keep whatever the caller left in them.
int _stat64(const char* path, struct _stat64* buffer) {
    struct stat status {};
    if (::stat(path, &status) != 0) {
        // A path that runs through something that is not a folder is reported as missing, the same
        // as a name that does not exist.
        if (errno == ENOTDIR)
            errno = ENOENT;
        return -1;
    }
    buffer->st_size = static_cast<std::int64_t>(status.st_size);
    return 0;
}

int _stricmp(const char* left, const char* right) {
    // Folds only the ASCII letters, and every other byte compares by its unsigned value.
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (;; ++left, ++right) {
        const int difference = lower(static_cast<unsigned char>(*left)) -
                               lower(static_cast<unsigned char>(*right));
        // Stops at the first difference, or when both strings end together: a zero difference at
        // the left terminator means the right one ended too. Example: "ABC" against "abd" gives
        // 'c' - 'd', which is -1.
        if (difference != 0 || *left == '\0')
            return difference;
    }
}

__time64_t _time64(__time64_t* result) {
    const __time64_t now = static_cast<__time64_t>(::time(nullptr));
    if (result != nullptr)
        *result = now;
    return now;
}

void _ftime64(struct __timeb64* result) {
    struct timeval now {};
    ::gettimeofday(&now, nullptr);
    result->time = static_cast<__time64_t>(now.tv_sec);
    // Microseconds become milliseconds rounded down, so 999999 gives 999.
    result->millitm = static_cast<unsigned short>(now.tv_usec / 1000);
}

struct tm* _localtime64(const __time64_t* time) {
    // Each thread has one result, which its next call overwrites.
    thread_local struct tm calendar;
    // A time before 1970 gives null.
    if (time == nullptr || *time < 0)
        return nullptr;
    const auto seconds = static_cast<time_t>(*time);
    return ::localtime_r(&seconds, &calendar);
}
