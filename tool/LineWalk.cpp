#include "tool/LineWalk.h"

#include <cstring>

#include "tool/Utf16Walk.h"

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
        const auto* lineEnd = static_cast<const char*>(
            memrchr(text, '\n', static_cast<std::size_t>(end - text) + 1));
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

int WalkLinesFromBottom(const char* text, std::uint64_t size, LineSignal& signal,
                        long long& lineCounter) {
    lineCounter = 0;
    if (size == 0 || text == nullptr || text[0] == '\0')
        return 0;
    if (size >= 2 && text[0] == '\xFF' && text[1] == '\xFE')
        return WalkUtf16FromBottom(reinterpret_cast<const WCHAR*>(text), size / 2, signal,
                                   lineCounter);
    std::string line;
    return WalkPieceFromBottom(text, static_cast<std::size_t>(size), true, signal, lineCounter,
                               line);
}
