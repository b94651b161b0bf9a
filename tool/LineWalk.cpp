#include "tool/LineWalk.h"

#include <cstring>

namespace {

int WalkBytesFromBottom(const char* text, std::size_t size, LineSignal& signal,
                        int& lineCounter) {
    const char* end = text + size - 1;
    if (*end == '\n') {
        if (end == text)
            return 0;
        --end;
    }
    std::string line;
    for (;;) {
        ++lineCounter;
        const char* cursor = end;
        if (*end == '\n') {
            line.clear();
        } else {
            const auto* lineEnd = static_cast<const char*>(
                memrchr(text, '\n', static_cast<std::size_t>(end - text) + 1));
            cursor = lineEnd != nullptr ? lineEnd : text;
            const char* start = lineEnd != nullptr ? lineEnd + 1 : text;
            line.assign(start, static_cast<std::size_t>(end - start) + 1);
        }
        if (const int result = signal.emit(&line, lineCounter))
            return result;
        if (cursor == text)
            return 0;
        end = cursor - 1;
    }
}

} // namespace

int WalkLinesFromBottom(const char* text, unsigned size, LineSignal& signal, int& lineCounter) {
    lineCounter = 0;
    if (size == 0 || text == nullptr || text[0] == '\0')
        return 0;
    return WalkBytesFromBottom(text, size, signal, lineCounter);
}
