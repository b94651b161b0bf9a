// Loaded with LD_PRELOAD into a program under test, rotates its log in the instant
// between the program's look-up of the log by name and its open: at the first open of
// the path in QUILLORY_ROTATE_AT_OPEN, that file is renamed to the same name with ".1"
// added, and the file named by QUILLORY_ROTATE_IN takes its place.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>

namespace {

void RotateIfFirstOpenOf(const char* path) {
    static bool rotated = false;
    const char* log = std::getenv("QUILLORY_ROTATE_AT_OPEN");
    const char* in = std::getenv("QUILLORY_ROTATE_IN");
    if (rotated || log == nullptr || in == nullptr || std::strcmp(path, log) != 0)
        return;
    rotated = true;
    if (std::rename(log, (std::string(log) + ".1").c_str()) != 0 || std::rename(in, log) != 0)
        std::abort();
}

template <typename Open> int OpenAfterRotation(const char* name, const char* path, int flags,
                                               mode_t mode) {
    RotateIfFirstOpenOf(path);
    static const auto real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, name));
    return real(path, flags, mode);
}

using Open = int (*)(const char*, int, ...);

mode_t ModeOf(int flags, va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

} // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    return OpenAfterRotation<Open>("open", path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    return OpenAfterRotation<Open>("open64", path, flags, mode);
}
