/*
 * Turns system error codes into readable one-line texts. When asked, GetSystemErrorText first
 * looks in a fixed table of codes whose system texts need inserts. Otherwise, or when the table
 * has no entry, it asks the system for the text with inserts ignored, then trims the line end and
 * the final period. When the system has no text, it traces the failure unless the failure concerns
 * the code itself, and returns a fallback. GetLastErrorText applies the same steps to the thread's
 * last error.
 */
#include "windows/WindowsUtils2.h"

#include <cstdio>
#include <cstring>

#include "base/Diagnostics.h"
#include "platform/LastError.h"
#include "platform/MessageText.h"

namespace Windows {

namespace {

constexpr const char* kCannotRun = "The operating system cannot run the application";

// One table entry: a code and its fixed text, which is never empty.
struct BuiltInText {
    DWORD code;
    const char* text;
};

// Codes whose system texts expect inserts that these callers never supply.
const BuiltInText kBuiltInTexts[] = {
    {34, "The wrong diskette is in the drive. Please insert the correct diskette"},
    {106, "Insert the diskette for the drive"},
    {129, "The application cannot be run in Win32 mode"},
    {182, kCannotRun},
    {188, kCannotRun},
    {189, kCannotRun},
    {190, kCannotRun},
    {191, "Cannot run the application in Win32 mode"},
    {192, kCannotRun},
    {193, "Not a valid Win32 application"},
    {194, kCannotRun},
    {195, kCannotRun},
    {198, kCannotRun},
    {201, kCannotRun},
    {202, kCannotRun},
    {216, "The image file is valid, but is for a machine type other than the current machine"},
    {317, "The system cannot find the message text in the message file"},
    {0x80030002U, "The file could not be found"},
    {0x80030003U, "The path could not be found"},
    {0x80030050U, "The file already exists"},
    {0x800300FBU, "The file is not a valid compound file"},
    {0x800300FCU, "The name is not valid"},
    {0x80030104U, "The compound file was produced with an incompatible version of storage"},
    {0x80030105U, "The compound file was produced with a newer version of storage"},
};

} // namespace

// A linear scan that returns the first match. An empty result means the code is not in the table,
// because no entry has an empty text.
std::string GetBuiltInErrorText(DWORD code) {
    for (const BuiltInText& entry : kBuiltInTexts)
        if (entry.code == code)
            return entry.text;
    return std::string();
}

std::string GetSystemErrorText(DWORD code, bool useBuiltInTexts) {
    if (useBuiltInTexts) {
        std::string builtIn = GetBuiltInErrorText(code);
        if (!builtIn.empty())
            return builtIn;
    }
    // The size passed to the system is one less than the buffer, so a zero always ends the text.
    char buffer[1024] = {};
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                       MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, sizeof buffer - 1,
                       nullptr) != 0) {
        std::size_t length = std::strlen(buffer);
        // "Access is denied.\r\n" gives "Access is denied". The line end is removed first, so that
        // the period before it can be found.
        if (length >= 2 && buffer[length - 2] == '\r' && buffer[length - 1] == '\n')
            length -= 2;
        if (length >= 1 && buffer[length - 1] == '.')
            length -= 1;
        return std::string(buffer, length);
    }
    // The last error is read at once, before any other call can change it.
    const DWORD lookupError = GetLastError();
    // The failure is traced only when it is about something other than the code itself or a
    // missing message. Its text is looked up with the table enabled.
    if (lookupError != code && lookupError != ERROR_MR_MID_NOT_FOUND)
        TRACE("Error processing code (0x%x): [%s / %d]\n", static_cast<unsigned>(code),
              GetSystemErrorText(lookupError, true).c_str(), static_cast<int>(lookupError));
    // The buffer is reused for the fallback: code 193 gives "Unknown error (0xc1)".
    std::snprintf(buffer, sizeof buffer, "Unknown error (0x%x)", static_cast<unsigned>(code));
    return buffer;
}

std::string GetLastErrorText(bool useBuiltInTexts) {
    return GetSystemErrorText(GetLastError(), useBuiltInTexts);
}

} // namespace Windows
