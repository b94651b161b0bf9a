#include "tool/LogScan.h"

#include <gtest/gtest.h>
#include <random>

#include "tests/support/PatternModel.h"
#include "tests/support/TempDir.h"

// Random logs, strings and patterns, with and without -i, in 8-bit text and UTF-16LE, against
// a model that decides each line from the bottom on its own.
TEST(LogScan, PatternsAndCaseDecideAsTheModel) {
    std::mt19937 random(31);
    TempDir dir;
    for (int number = 0; number < 400; ++number) {
        const PatternModel::Round round = PatternModel::RandomRound(random, number);
        const auto& [text, bytes, errors, oks, ignoreCase] = round;
        const auto [expected, lines] =
            PatternModel::DecideFromBottom(bytes, errors, oks, ignoreCase);
        HistoryRequest request;
        request.log = dir.WriteFile("app.log", bytes);
        const HistoryVerdict verdict =
            ScanHistoryFromBottom(request, errors.strings, oks.strings, false,
                                  {errors.patterns, oks.patterns, ignoreCase});
        ASSERT_EQ(verdict.result, expected)
            << ::testing::PrintToString(text) << " errors "
            << ::testing::PrintToString(errors.strings) << ::testing::PrintToString(errors.patterns)
            << " oks " << ::testing::PrintToString(oks.strings)
            << ::testing::PrintToString(oks.patterns) << " ignoring case " << ignoreCase;
        ASSERT_EQ(verdict.lines, lines) << ::testing::PrintToString(text);
    }
}
