#include "tool/walk/LineText.h"

#include <algorithm>

namespace {

// Each thread emits its own lines, so each knows only its own stand-ins.
thread_local const StandInShown* shown = nullptr;

// The bytes other than zero, handed on as runs.
bool PutWithoutZeros(const char* text, std::size_t size, const TextSink& put) {
    const char* const end = text + size;
    while (text != end) {
        const char* zero = std::find(text, end, '\0');
        if (zero != text && !put(text, static_cast<std::size_t>(zero - text)))
            return false;
        // A zero byte is stepped over, and an empty run between two zeros is never handed on.
        text = zero == end ? end : zero + 1;
    }
    return true;
}

} // namespace

StandInShown::StandInShown(const std::string& standIn, const TextPieces& pieces)
    : standIn(standIn), pieces(pieces), outer(shown) {
    shown = this;
}

StandInShown::~StandInShown() {
    shown = outer;
}

void ShowLine(const std::string& line, const TextSink& put) {
    // Matching is by address, so an equal string stored elsewhere still shows its own bytes.
    for (const StandInShown* at = shown; at != nullptr; at = at->outer)
        if (&at->standIn == &line) {
            at->pieces([&put](const char* text, std::size_t size) {
                return PutWithoutZeros(text, size, put);
            });
            return;
        }
    PutWithoutZeros(line.data(), line.size(), put);
}

std::string TextOfLine(const std::string& line, std::size_t most) {
    std::string text;
    ShowLine(line, [&text, most](const char* piece, std::size_t size) {
        // With most 5 and pieces "abc" then "defg", this keeps "abcde" and returns false, stopping
        // the pieces.
        text.append(piece, std::min(size, most - text.size()));
        return text.size() < most;
    });
    return text;
}
