/*
 * Checks the report's two limits. Harmless escapes every byte that could end the plugin's line or
 * forge performance data, and it cuts only between whole characters or escapes. PluginReport keeps
 * an oversized output within 8192 bytes, ending in a line feed, with its first line and its
 * performance data whole.
 */
#include "plugin/PluginReport.h"

#include <gtest/gtest.h>

TEST(PluginReport, HarmlessTextNeitherEndsTheLineNorForgesData) {
    const struct {
        std::string text;
        std::size_t limit;
        std::string harmless;
    } cases[] = {
        {"plain", 10, "plain"},
        {"a|b\r\n\t\x7f", 30, "a\\x7cb\\x0d\\x0a\\x09\\x7f"},
        {"abcdef", 3, "abc..."},
        {"ab\xC3\xA9z", 3, "ab..."}, // never half a character
        {"ab\xC3\xA9z", 4, "ab\xC3\xA9..."},
        {"\x01\x02", 6, "\\x01..."}, // nor half an escape: escaped first, then cut
        {"a\x80\xA9\xC3z\xF0\x9F\x98", 40, "a\\x80\\xa9\\xc3z\\xf0\\x9f\\x98"}, // no character
    };
    // Escaping comes before cutting. In "\x01\x02" with limit 6 each escape takes 4 bytes, so the
    // second would end past byte 6; only "\x01" stays, followed by "...".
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
    const std::string report = PluginReport(
        {VerdictOutcome(verdict, std::string(5000, '\x01'), "")}, {many, many, many}, true);
    EXPECT_LE(report.size(), 8192u);
    EXPECT_EQ(report.back(), '\n');
    const std::string data = " | lines=1;;;0 time=0.000000s;;;0\n";
    // Whatever is cut comes from the later lines, so the performance data still ends the first
    // line.
    EXPECT_EQ(report.find(data) + data.size(), report.find('\n') + 1) << "the first line is whole";
}
