#include "tool/PieceWalk.h"

#include "tool/StringSieve.h"

int WalkPieceFromBottom(const char* text, std::size_t size, bool isTop, LineSignal& signal,
                        long long& lineCounter, std::string& line) {
    if (size == 0)
        return 0;
    const char* end = text + size - 1;
    if (*end == '\n') {
        if (end == text) {
            if (isTop)
                return 0;
            line.clear();
            return signal.emit(&line, ++lineCounter);
        }
        --end;
    }
    for (;;) {
        const char* lineEnd = FindLastLineEnd(text, end + 1);
        const char* start = lineEnd != nullptr ? lineEnd + 1 : text;
        line.assign(start, static_cast<std::size_t>(end + 1 - start));
        if (const int result = signal.emit(&line, ++lineCounter))
            return result;
        if (lineEnd == nullptr)
            return 0;
        if (lineEnd == text) {
            // The line above starts the piece and is empty.
            if (isTop)
                return 0;
            line.clear();
            return signal.emit(&line, ++lineCounter);
        }
        end = lineEnd - 1;
    }
}
