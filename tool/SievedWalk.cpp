#include "tool/SievedWalk.h"

#include <cstring>

#include "tool/PieceWalk.h"

int WalkSievedPieceFromBottom(const char* text, std::size_t size, bool isTop,
                              const StringSieve* sieveOrNull, LineSignal& signal,
                              long long& lineCounter, std::string& line) {
    if (sieveOrNull == nullptr || sieveOrNull->MatchesEveryLine())
        return WalkPieceFromBottom(text, size, isTop, signal, lineCounter, line);
    const StringSieve& sieve = *sieveOrNull;
    if (size == 0)
        return 0;
    // The lines left to walk end at `end`; a final line end closes the bottom line.
    const char* end = text + size - (text[size - 1] == '\n' ? 1 : 0);
    for (;;) {
        std::size_t lineEndsBelow = 0; // from the string's line to the end
        const char* found =
            sieve.FindLast(text, static_cast<std::size_t>(end - text), &lineEndsBelow);
        if (found == nullptr) {
            // Only the top piece leaves an empty first line out.
            const bool emptyTop = end == text || text[0] == '\n';
            lineCounter += static_cast<long long>(lineEndsBelow) + (isTop && emptyTop ? 0 : 1);
            return 0;
        }
        const void* after = std::memchr(found, '\n', static_cast<std::size_t>(end - found));
        const char* lineEnd = after != nullptr ? static_cast<const char*>(after) : end;
        const char* before = FindLastLineEnd(text, found);
        const char* lineStart = before != nullptr ? before + 1 : text;
        lineCounter += static_cast<long long>(lineEndsBelow);
        line.assign(lineStart, static_cast<std::size_t>(lineEnd - lineStart));
        if (const int result = signal.emit(&line, ++lineCounter))
            return result;
        if (before == nullptr)
            return 0;
        end = before;
    }
}
