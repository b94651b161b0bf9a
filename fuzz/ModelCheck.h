#pragma once
// The check that the walk fuzz targets share: a walk with the matcher as its deciding slot
// must hand on only the model's lines, each with its number and text, and end with the
// model's verdict and count. Any difference aborts, which the fuzzer reports; so does a hint
// of the read-ahead that they walk with outside the text.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/LineRules.h"
#include "tool/walk/BlockRead.h"
#include "tool/walk/BlockWalk.h"
#include "tool/walk/LineMatch.h"
#include "tool/walk/LineSignal.h"
#include "tool/walk/LineText.h"

// `judge` is the deciding slot, after the check of the line it is handed.
inline void CheckAgainstModel(const std::function<int(LineSignal&, long long&)>& walk,
                              const std::vector<std::string>& lines,
                              const LineRules::Decision& expected,
                              const std::function<int(const std::string*, long long)>& judge) {
    LineSignal signal;
    // A line too long to hold comes as a stand-in, and is known by its shown text.
    signal.connect([&lines](const std::string* line, long long number) {
        if (number < 1 || number > static_cast<long long>(lines.size()) ||
            TextOfLine(*line) != LineRules::TextOf(lines[static_cast<std::size_t>(number - 1)]))
            std::abort();
        return 0;
    });
    signal.connect(judge);
    long long counter = 0;
    const int result = walk(signal, counter);
    if (result != expected.result || counter != expected.lines)
        std::abort();
}

inline void CheckAgainstModel(const std::function<int(LineSignal&, long long&)>& walk,
                              const std::vector<std::string>& lines,
                              const LineRules::Decision& expected,
                              const std::vector<std::string>& errors,
                              const std::vector<std::string>& oks) {
    CheckAgainstModel(walk, lines, expected,
                      [&errors, &oks](const std::string* line, long long number) {
                          return MatchLine(line, number, errors, oks, false);
                      });
}

// Reads ahead through `read` (none when empty) from `from`, and tells of the blocks ahead a
// few blocks at a time, never of a byte outside the text.
inline ReadAhead HintedReadAhead(const BlockReader& read, std::uint64_t from, BlockSizes sizes,
                                 std::uint64_t textSize) {
    ReadAhead ahead{read, from};
    ahead.window = 4 * sizes.largest;
    ahead.step = sizes.first;
    ahead.willRead = [textSize](std::uint64_t offset, std::uint64_t size) {
        if (size == 0 || offset >= textSize || size > textSize - offset)
            std::abort();
    };
    return ahead;
}
