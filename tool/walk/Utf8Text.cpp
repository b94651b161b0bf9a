/*
 * Converts UTF-16 code units to UTF-8 into the caller's string with the platform's UnicodeToMBStr.
 * A failure becomes a Brix::Error carrying the system's last-error text.
 */
#include "tool/walk/Utf8Text.h"

#include <climits>

#include "base/Error.h"
#include "base/Sentry.h"
#include "platform/CodePages.h"
#include "platform/LastError.h"
#include "windows/UnicodeUtils.h"
#include "windows/WindowsUtils2.h"

void AssignUtf8(std::string& text, const WCHAR* units, std::size_t count) {
    text.clear();
    if (count == 0)
        return;
    ArrayMemorySentry<char> bytes;
    int length = 0;
    // The converter takes an int count. A larger count skips the call and sets the overflow error,
    // so the null buffer below reports that reason.
    if (count <= INT_MAX)
        UnicodeToMBStr(CP_UTF8, &bytes.Resource(), &length, units, static_cast<int>(count));
    else
        SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    // A null buffer counts as failure; the message reads the last error, set by the conversion or
    // by the overflow branch.
    if (bytes.Resource() == nullptr)
        throw Brix::Error("Unable to convert the file to UTF-8: " + Windows::GetLastErrorText(true),
                          false, 0, 0);
    // Copies exactly the byte count the converter reported.
    text.assign(bytes.Resource(), static_cast<std::size_t>(length));
}
