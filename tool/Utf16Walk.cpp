/*
 * Converts a piece of UTF-16 code units to UTF-8 and hands the bytes to WalkPieceFromBottom with
 * the same signal, line counter, line buffer and 8-bit sieve. A failed conversion throws instead
 * of walking.
 */
#include "tool/Utf16Walk.h"

#include <climits>

#include "base/Error.h"
#include "base/Sentry.h"
#include "platform/CodePages.h"
#include "platform/LastError.h"
#include "tool/PieceWalk.h"
#include "windows/UnicodeUtils.h"
#include "windows/WindowsUtils2.h"

int WalkUtf16PieceFromBottom(const WCHAR* text, std::size_t units, bool isTop, LineSignal& signal,
                             long long& lineCounter, std::string& line, const StringSieve* sieve) {
    // An empty piece is neither converted nor walked.
    if (units == 0)
        return 0;
    ArrayMemorySentry<char> bytes;
    int length = 0;
    // UnicodeToMBStr takes an int count, so a longer piece is not converted and the error text
    // below reports the overflow.
    if (units <= INT_MAX)
        UnicodeToMBStr(CP_UTF8, &bytes.Resource(), &length, text, static_cast<int>(units));
    else
        SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    // Walking on without the text would give a verdict on lines never read.
    if (bytes.Resource() == nullptr)
        throw Brix::Error("Unable to convert the file to UTF-8: " + Windows::GetLastErrorText(true),
                          false, 0, 0);
    // The converted length, not the unit count, bounds the walk: one unit can become up to three
    // bytes.
    return WalkPieceFromBottom(bytes.Resource(), static_cast<std::size_t>(length), isTop,
                                     sieve, signal, lineCounter, line);
}
