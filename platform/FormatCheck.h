#pragma once
// Lets the compiler check a printf-style format against its arguments: the
// format is the function's argument number formatIndex, the arguments to it
// start at number firstArgument. Formatting follows the C99 rules.

#ifdef _WIN32
// mingw-w64 formats by the C99 rules too, but checks "printf" by Microsoft's.
#define PLATFORM_PRINTF_FORMAT(formatIndex, firstArgument)                                         \
    __attribute__((format(gnu_printf, formatIndex, firstArgument)))
#else
#define PLATFORM_PRINTF_FORMAT(formatIndex, firstArgument)                                         \
    __attribute__((format(printf, formatIndex, firstArgument)))
#endif
