#include "plugin/PluginReport.h"

#include <gtest/gtest.h>

TEST(PluginReport, HarmlessTextNeitherEndsTheLineNorForgesData) {
    const struct {
        std::string text;
        std::size_t limit;
        std::string harmless;
    } cases[] = {
        {"plain", 10, "plain"},
        {"a|b\r\n\t\x7f", 20, "a\\x7cb\\x0d\\x0a\\x09\\x7f"},
        {"abcdef", 3, "abc..."},
        {"ab\xC3\xA9z", 3, "ab..."}, // never half a character
        {"ab\xC3\xA9z", 4, "ab\xC3\xA9..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Harmless(c.text, c.limit), c.harmless) << testing::PrintToString(c.text);
}

TEST(PluginReport, TheWholeOutputStaysWithinEightKibibytes) {
    PluginVerdict verdict;
    verdict.result = 1;
    verdict.string = "FATAL";
    verdict.lines = 1;
    verdict.line = std::string(100000, '|');
    const std::vector<std::string> many(500, std::string(400, 'e'));
    const std::string report = VerdictReport(verdict, std::string(5000, 'f'), many, many, true);
    EXPECT_LE(report.size(), 8191u);
    EXPECT_EQ(report.back(), '\n');
    const std::string data = " | lines=1;;;0 time=0.000000s;;;0\n";
    EXPECT_EQ(report.find(data) + data.size(), report.find('\n') + 1) << "the first line is whole";
}
