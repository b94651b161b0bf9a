#include "tool/PieceWalk.h"

#include <algorithm>

#include "platform/ByteSearch.h"

namespace {

// The nearest line end at or below `last`, searched a window at a time: a tool
// that checks the whole range a search is given (as sanitizers do) would
// otherwise make a long walk cost the square of its length.
const char* FindLineEnd(const char* text, const char* last) {
    constexpr std::size_t kWindow = std::size_t{64} << 10;
    for (const char* high = last + 1; high > text;) {
        const std::size_t length = std::min(static_cast<std::size_t>(high - text), kWindow);
        if (const char* found = Platform::FindLastByte(high - length, '\n', length))
            return found;
        high -= length;
    }
    return nullptr;
}

} // namespace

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
        const char* lineEnd = FindLineEnd(text, end);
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
