#pragma once
// What a walk hands on, for the tests and fuzz targets that compare a walk with the model or
// with another walk: a recorder of each line and its number, and the walk of a text in pieces
// cut at line ends.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/LineRules.h"
#include "tool/walk/LineSignal.h"
#include "tool/walk/PieceWalk.h"

// Bottom first, each with the number the walk gave it.
using WalkedLines = std::vector<std::pair<std::string, long long>>;

// What a walk gave: the lines handed on, its answer and its count of lines.
struct Walked {
    WalkedLines lines;
    int result = 0;
    long long counter = 0;
    bool operator==(const Walked& other) const {
        return lines == other.lines && result == other.result && counter == other.counter;
    }
};

inline void PrintTo(const Walked& walked, std::ostream* out) {
    *out << "result " << walked.result << ", counter " << walked.counter << ", lines";
    for (const auto& [line, number] : walked.lines) {
        *out << " " << number << ":\"";
        for (const char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            *out << (byte >= 0x20 && byte < 0x7F && c != '"' ? std::string(1, c) : escaped);
        }
        *out << '"';
    }
}

// The walk under test, handed the signal to emit on and the counter to set.
using WalkUnderTest = std::function<int(LineSignal&, long long&)>;

// Runs `walk` with a recorder as the first slot, which answers 7 for the line numbered
// `stopAt`; a slot that `connectMore` adds after it (a matcher) answers in its place.
inline Walked RecordWalk(const WalkUnderTest& walk, long long stopAt = 0,
                         const std::function<void(LineSignal&)>& connectMore = {}) {
    Walked walked;
    LineSignal signal;
    signal.connect([&walked, stopAt](const std::string* line, long long number) {
        walked.lines.emplace_back(*line, number);
        return number == stopAt ? 7 : 0;
    });
    if (connectMore)
        connectMore(signal);
    walked.result = walk(signal, walked.counter);
    return walked;
}

// What a walk that hands on every line must give, from the model: the lines numbered from 1,
// up to the one numbered `stopAt`, which answers 7.
inline Walked ModelWalk(const std::string& bytes, long long stopAt = 0) {
    Walked walked;
    for (const std::string& line : LineRules::LinesFromBottom(bytes)) {
        walked.lines.emplace_back(line, ++walked.counter);
        if (walked.counter == stopAt) {
            walked.result = 7;
            break;
        }
    }
    return walked;
}

// Where a text is cut into pieces: its start, after each line end but the last byte for which
// `cutHere` answers true (given the line end's ordinal), and its end.
inline std::vector<std::size_t> CutsAtLineEnds(const std::string& text,
                                               const std::function<bool(std::size_t)>& cutHere) {
    std::vector<std::size_t> cuts{0};
    std::size_t lineEnds = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\n' && cutHere(lineEnds++))
            cuts.push_back(i + 1);
    cuts.push_back(text.size());
    return cuts;
}

// Walks the pieces between the cuts as 8-bit text, bottom piece first, until one answers
// non-zero. Each piece sits alone in an allocation of its size, so that a sanitizer sees any
// read past it.
inline int WalkPiecesFromBottom(const std::string& text, const std::vector<std::size_t>& cuts,
                                const StringSieve* sieve, LineSignal& signal, long long& counter) {
    std::string line;
    for (std::size_t piece = cuts.size() - 1; piece > 0; --piece) {
        const std::size_t size = cuts[piece] - cuts[piece - 1];
        const std::unique_ptr<char[]> copy(new char[size]);
        std::copy_n(text.data() + cuts[piece - 1], size, copy.get());
        if (const int result =
                WalkPieceFromBottom(copy.get(), size, piece == 1, sieve, signal, counter, line))
            return result;
    }
    return 0;
}
