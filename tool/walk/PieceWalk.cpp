#include "tool/walk/PieceWalk.h"

#include "tool/search/LineEnds.h"
#include "tool/walk/Utf8Text.h"

// Walks one piece from its last line up, finding each candidate line by the sieve's last string
// and emitting it; lines between candidates are only added to lineCounter. For UTF-16LE the unit
// is 2 bytes, and line bounds are found in whole units.
int WalkPieceFromBottom(const char* text, std::size_t size, bool isTop, const StringSieve* sieve,
                        LineSignal& signal, long long& lineCounter, std::string& line) {
    const std::size_t unit = sieve != nullptr ? sieve->Unit() : 1;
    const bool everyLine = sieve == nullptr || sieve->MatchesEveryLine();
    // A piece shorter than one unit holds no line.
    if (size < unit)
        return 0;
    // The lines left to walk end at `end`; a final line end closes the bottom line.
    const char* end = text + size - (IsLineEnd(text + size - unit, unit) ? unit : 0);
    for (;;) {
        if (end == text && isTop)
            return 0; // the empty top line
        std::size_t lineEndsBelow = 0; // from the string's line to the end
        const char* found =
            everyLine ? end
                      : sieve->FindLast(text, static_cast<std::size_t>(end - text), &lineEndsBelow);
        // No string stands in what is left, so its lines are only counted: the line ends below
        // plus one for the topmost line, except the empty top line of the text.
        if (found == nullptr) {
            const bool emptyTop = IsLineEnd(text, unit);
            lineCounter += static_cast<long long>(lineEndsBelow) + (isTop && emptyTop ? 0 : 1);
            return 0;
        }
        // The line around the found string runs from just after the line end before it to the line
        // end after it, or to the piece's edges.
        const char* after = FindFirstLineEnd(found, end, unit);
        const char* lineEnd = after != nullptr ? after : end;
        const char* before = FindLastLineEnd(text, found, unit);
        const char* lineStart = before != nullptr ? before + unit : text;
        lineCounter += static_cast<long long>(lineEndsBelow);
        const auto length = static_cast<std::size_t>(lineEnd - lineStart);
        if (unit == 1)
            line.assign(lineStart, length);
        else
            AssignUtf8(line, reinterpret_cast<const WCHAR*>(lineStart), length / unit);
        // Numbering is by pre-increment, so the bottom line is 1 when the counter starts at 0.
        if (const int result = signal.emit(&line, ++lineCounter))
            return result;
        // The line began at the piece's start, so nothing above it is left.
        if (before == nullptr)
            return 0;
        end = before;
    }
}
