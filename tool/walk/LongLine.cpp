#include "tool/walk/LongLine.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "tool/walk/Utf8Text.h"

namespace {

bool IsHighSurrogate(const char* unit) {
    return (static_cast<unsigned char>(unit[1]) & 0xFC) == 0xD8;
}

} // namespace

LongLine::LongLine(const BlockReader& read, std::uint64_t start, std::uint64_t end,
                   std::size_t unit, std::size_t pieceSize)
    : read(read), start(start), end(end), unit(unit),
      pieceSize(std::max(pieceSize & ~(unit - 1), 2 * unit)) {}

bool LongLine::Read(const TextSink& put) const {
    std::vector<char> bytes(pieceSize);
    std::string text;
    for (std::uint64_t at = start; at < end;) {
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(pieceSize, end - at));
        if (!ReadWhole(read, at, bytes.data(), wanted))
            return false;
        std::size_t used = wanted;
        if (unit == 2) {
            // A surrogate pair converts as one character, so a high surrogate that ends the
            // piece waits for the next one.
            if (at + wanted < end && IsHighSurrogate(bytes.data() + wanted - 2))
                used -= 2;
            AssignUtf8(text, reinterpret_cast<const WCHAR*>(bytes.data()), used / 2);
            if (!put(text.data(), text.size()))
                return true;
        } else if (!put(bytes.data(), used)) {
            return true;
        }
        at += used;
    }
    return true;
}

bool LongLine::Decide(const LineDecider& decide, const StringSieve* sieve,
                      LineVerdict& verdict) const {
    verdict = {};
    // Each piece is judged with the end of the one before, so that a string across the cut
    // stands wholly in one of them.
    const std::size_t overlap = decide.Longest() > 0 ? decide.Longest() - 1 : 0;
    std::string window;
    bool lineStart = true;
    return Read([&](const char* text, std::size_t size) {
        window.append(text, size);
        if (sieve == nullptr || sieve->MatchesEveryLine() ||
            sieve->FindLast(window.data(), window.size()) != nullptr)
            decide.Join(verdict, decide.Decide(window, lineStart));
        const std::size_t cut = window.size() - std::min(overlap, window.size());
        window.erase(0, cut);
        lineStart = lineStart && cut == 0;
        return !decide.Settled(verdict);
    });
}

int LongLine::Emit(const LineVerdict& verdict, LineSignal& signal, long long number) const {
    // The deciding string alone decides as the line does: a string of its kind earlier in its
    // list, or an error string within an ok one, would stand in the line too, and would have
    // decided it.
    const std::string standIn(verdict.string->c_str());
    const TextPieces pieces = [this](const TextSink& put) { Read(put); };
    const StandInShown shown(standIn, pieces);
    return signal.emit(&standIn, number);
}
