/*
 * Converts one UTF-16 piece to UTF-8 and walks those bytes with WalkPieceFromBottom, passing on
 * its arguments and returning its result.
 */
#include "tool/walk/Utf16Walk.h"

#include "tool/walk/PieceWalk.h"
#include "tool/walk/Utf8Text.h"

int WalkUtf16PieceFromBottom(const WCHAR* text, std::size_t units, bool isTop, LineSignal& signal,
                             long long& lineCounter, std::string& line, const StringSieve* sieve) {
    std::string bytes;
    AssignUtf8(bytes, text, units);
    return WalkPieceFromBottom(bytes.data(), bytes.size(), isTop, sieve, signal, lineCounter, line);
}
