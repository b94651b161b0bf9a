#include "tool/LogScan.h"

#include <gtest/gtest.h>
#include <random>

#include "tests/support/PatternModel.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Log.h"

// Random logs, strings and patterns, with and without -i, in 8-bit text and UTF-16LE, against
// a model that decides each line from the bottom on its own.
TEST(LogScan, PatternsAndCaseDecideAsTheModel) {
    std::mt19937 random(31);
    TempDir dir;
    for (int round = 0; round < 400; ++round) {
        std::string text;
        for (int line = static_cast<int>(random() % 12); line > 0; --line)
            text += PatternModel::RandomLine(random) + "\n";
        const std::string bytes = round % 4 == 3 ? Utf16Log(PatternModel::Utf16Of(text)) : text;
        PatternModel::Terms errors = PatternModel::RandomTerms(random, 2);
        const PatternModel::Terms oks = PatternModel::RandomTerms(random, 2);
        if (errors.strings.empty() && errors.patterns.empty())
            errors.strings.push_back("FATAL");
        PatternOptions patterns{errors.patterns, oks.patterns, random() % 2 == 0};

        const auto [expected, lines] =
            PatternModel::DecideFromBottom(bytes, errors, oks, patterns.ignoreCase);
        HistoryRequest request;
        request.log = dir.WriteFile("app.log", bytes);
        const HistoryVerdict verdict =
            ScanHistoryFromBottom(request, errors.strings, oks.strings, false, patterns);
        ASSERT_EQ(verdict.result, expected)
            << ::testing::PrintToString(text) << " errors "
            << ::testing::PrintToString(errors.strings) << ::testing::PrintToString(errors.patterns)
            << " oks " << ::testing::PrintToString(oks.strings)
            << ::testing::PrintToString(oks.patterns) << " ignoring case " << patterns.ignoreCase;
        ASSERT_EQ(verdict.lines, lines) << ::testing::PrintToString(text);
    }
}
