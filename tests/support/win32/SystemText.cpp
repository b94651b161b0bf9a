/*
 * Asks the system for an error number's message, then trims the trailing line ends and one final
 * period; a code with no message throws.
 */
#include "tests/support/SystemText.h"

#include <stdexcept>

#include "platform/Win32.h"

std::string SystemText(unsigned code) {
    char buffer[1024] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, buffer, sizeof buffer, nullptr);
    if (length == 0)
        throw std::runtime_error("the system has no text for " + std::to_string(code));
    // For example, "Text.\r\n" ends up as "Text".
    while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r'))
        --length;
    if (length > 0 && buffer[length - 1] == '.')
        --length;
    return std::string(buffer, length);
}
