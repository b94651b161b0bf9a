/*
 * Walks one piece of text from its bottom line up, emitting each line, or with a sieve only the
 * lines that hold a sieve string. Every line is still counted, so the numbers stay those of a full
 * walk. `isTop` tells whether the piece starts the text, which decides whether an empty first line
 * counts.
 */
#include "tool/PieceWalk.h"

#include <cstring>

int WalkPieceFromBottom(const char* text, std::size_t size, bool isTop, const StringSieve* sieve,
                        LineSignal& signal, long long& lineCounter, std::string& line) {
    const bool everyLine = sieve == nullptr || sieve->MatchesEveryLine();
    if (size == 0)
        return 0;
    // The lines left to walk end at `end`; a final line end closes the bottom line.
    const char* end = text + size - (text[size - 1] == '\n' ? 1 : 0);
    for (;;) {
        if (end == text && isTop)
            return 0; // the empty top line
        std::size_t lineEndsBelow = 0; // from the string's line to the end
        // FindLast reports through lineEndsBelow how many line ends lie between the found string's
        // line and `end`, so the skipped lines are still counted.
        const char* found =
            everyLine ? end
                      : sieve->FindLast(text, static_cast<std::size_t>(end - text), &lineEndsBelow);
        if (found == nullptr) {
            const bool emptyTop = text[0] == '\n';
            // For example, a piece "a\nb" with no string found counts 1 line end plus its top
            // line, making 2; a top piece "\nb" counts only 1.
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
        // With no line end above, this was the piece's first line.
        if (before == nullptr)
            return 0;
        end = before;
    }
}
