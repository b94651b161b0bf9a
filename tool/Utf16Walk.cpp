#include "tool/Utf16Walk.h"

#include <algorithm>
#include <climits>
#include <string>

#include "base/Error.h"
#include "base/Sentry.h"
#include "platform/CodePages.h"
#include "platform/LastError.h"
#include "windows/UnicodeUtils.h"
#include "windows/WindowsUtils2.h"

namespace {

// Where the piece that ends at `end` starts: just after the nearest line end that leaves
// at least pieceUnits below it, or at the top. A piece never starts inside a surrogate
// pair, since a line end is no surrogate.
std::uint64_t PieceStart(const WCHAR* text, std::uint64_t end, std::size_t pieceUnits) {
    if (end <= pieceUnits)
        return 0;
    for (std::uint64_t start = end - pieceUnits; start > 0; --start)
        if (text[start - 1] == u'\n')
            return start;
    return 0;
}

void ConvertPiece(const WCHAR* piece, std::uint64_t units, ArrayMemorySentry<char>& bytes,
                  int& length) {
    if (units <= INT_MAX)
        UnicodeToMBStr(CP_UTF8, &bytes.Resource(), &length, piece, static_cast<int>(units));
    else
        SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    // Walking on without the text would give a verdict on lines never read.
    if (bytes.Resource() == nullptr)
        throw Brix::Error("Unable to convert the file to UTF-8: " + Windows::GetLastErrorText(true),
                          false, 0, 0);
}

} // namespace

int WalkUtf16FromBottom(const WCHAR* text, std::uint64_t units, LineSignal& signal,
                        long long& lineCounter, std::size_t firstPieceUnits,
                        std::size_t largestPieceUnits) {
    std::string line;
    std::size_t pieceUnits = firstPieceUnits;
    for (std::uint64_t end = units; end > 0;) {
        const std::uint64_t start = PieceStart(text, end, pieceUnits);
        ArrayMemorySentry<char> bytes;
        int length = 0;
        ConvertPiece(text + start, end - start, bytes, length);
        if (const int result =
                WalkPieceFromBottom(bytes.Resource(), static_cast<std::size_t>(length), start == 0,
                                    signal, lineCounter, line))
            return result;
        end = start;
        pieceUnits = std::min(2 * pieceUnits, largestPieceUnits);
    }
    return 0;
}
