#pragma once
// Lets the compiler check a printf-style format against its arguments: the
// format is the function's argument number formatIndex, the arguments to it
// start at number firstArgument. Formatting follows the C99 rules.

#define PLATFORM_PRINTF_FORMAT(formatIndex, firstArgument)                                         \
    __attribute__((format(printf, formatIndex, firstArgument)))
