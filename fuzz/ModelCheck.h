#pragma once
// The check that the walk fuzz targets share: a walk with the matcher as its deciding slot
// must hand on only the model's lines, each with its number and text, and end with the
// model's verdict and count. Any difference aborts, which the fuzzer reports.

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/LineRules.h"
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
