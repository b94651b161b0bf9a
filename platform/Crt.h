#pragma once
// The compiler run-time's services beyond the standard library.

#ifdef _WIN32
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <sys/timeb.h>
#else

#include <cstdint>
#include <ctime>

// The process's argument count and vector, as main hands them on.
extern int __argc;
extern char** __argv;

// File status with a 64-bit size. A missing file or path fails with ENOENT.
struct _stat64 {
    std::int64_t st_size;
};
int _stat64(const char* path, struct _stat64* buffer);

// ASCII-only case-insensitive comparison.
int _stricmp(const char* left, const char* right);

typedef std::int64_t __time64_t;
struct __timeb64 {
    __time64_t time;
    unsigned short millitm;
};
__time64_t _time64(__time64_t* result);
void _ftime64(struct __timeb64* result);
// Local calendar time in a per-thread buffer, or null when it cannot be formed.
struct tm* _localtime64(const __time64_t* time);

#endif

// Called first thing in main: makes main's arguments the process-wide __argc and __argv,
// which the Windows run-time has already set before main.
void SetProcessArguments(int argc, char** argv);
