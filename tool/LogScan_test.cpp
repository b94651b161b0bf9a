#include "tool/LogScan.h"

#include <cctype>
#include <gtest/gtest.h>
#include <random>
#include <regex>
#include <utility>

#include "tests/support/LineRules.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Log.h"

namespace {

// The model's case folding: ASCII letters, the É/é pair, and the long s and the Kelvin sign,
// which fold to ASCII letters; that is all the test's text holds.
std::string Folded(std::string text) {
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\xC3\x89", "\xC3\xA9"},
                                   {"\xC5\xBF", "s"},
                                   {"\xE2\x84\xAA", "k"}})
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from))
            text.replace(at, from.size(), to);
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct Terms {
    std::vector<std::string> strings;
    std::vector<std::string> patterns;
};

bool Holds(const std::string& line, const Terms& terms, bool ignoreCase) {
    for (const std::string& wanted : terms.strings)
        if ((ignoreCase ? Folded(line).find(Folded(wanted)) : line.find(wanted)) !=
            std::string::npos)
            return true;
    for (const std::string& pattern : terms.patterns) {
        const auto flags =
            ignoreCase ? std::regex::ECMAScript | std::regex::icase : std::regex::ECMAScript;
        if (std::regex_search(ignoreCase ? Folded(line) : line, std::regex(pattern, flags)))
            return true;
    }
    return false;
}

// Patterns that mean the same to RE2 and to ECMAScript on lines without CR and without
// non-ASCII letters in the pattern.
const char* const kPatterns[] = {
    "code=5\\d\\d", "(disk|memory) (full|exhausted)", "^ERROR", "timeout$", "fat.l",
    "[0-9]{3} ms",  "^[A-Za-z0-9= ]{30,}$",           "^$"};
const char* const kStrings[] = {"FATAL", "Started",
                                "\xC3\xA9"
                                "chec",
                                "ms", "disk"};
const char* const kWords[] = {"FATAL",
                              "fatal",
                              "Fatal",
                              "ERROR",
                              "error",
                              "code=503",
                              "code=404",
                              "disk",
                              "di\xC5\xBF\xE2\x84\xAA", // long s, Kelvin sign
                              "full",
                              "memory",
                              "exhausted",
                              "timeout",
                              "Started",
                              "\xC3\x89"
                              "CHEC",
                              "\xC3\xA9"
                              "chec",
                              "120",
                              "ms",
                              "x"};

std::string RandomLine(std::mt19937& random) {
    std::string line;
    const int words = static_cast<int>(random() % 9);
    for (int i = 0; i < words; ++i)
        line += std::string(i > 0 ? " " : "") + kWords[random() % (sizeof kWords / sizeof *kWords)];
    return line;
}

// The test's text holds characters of one and two bytes only.
std::u16string Utf16Of(const std::string& text) {
    std::u16string units;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80)
            units += static_cast<char16_t>(byte);
        else
            units += static_cast<char16_t>((byte & 0x1F) << 6 |
                                           (static_cast<unsigned char>(text[++i]) & 0x3F));
    }
    return units;
}

Terms RandomTerms(std::mt19937& random, int most) {
    Terms terms;
    for (int i = static_cast<int>(random() % (most + 1)); i > 0; --i)
        terms.strings.push_back(kStrings[random() % (sizeof kStrings / sizeof *kStrings)]);
    for (int i = static_cast<int>(random() % (most + 1)); i > 0; --i)
        terms.patterns.push_back(kPatterns[random() % (sizeof kPatterns / sizeof *kPatterns)]);
    return terms;
}

} // namespace

// Random logs, strings and patterns, with and without -i, in 8-bit text and UTF-16LE, against
// a model that decides each line from the bottom on its own.
TEST(LogScan, PatternsAndCaseDecideAsTheModel) {
    std::mt19937 random(31);
    TempDir dir;
    for (int round = 0; round < 400; ++round) {
        std::string text;
        for (int line = static_cast<int>(random() % 12); line > 0; --line)
            text += RandomLine(random) + "\n";
        const std::string bytes = round % 4 == 3 ? Utf16Log(Utf16Of(text)) : text;
        Terms errors = RandomTerms(random, 2), oks = RandomTerms(random, 2);
        if (errors.strings.empty() && errors.patterns.empty())
            errors.strings.push_back("FATAL");
        PatternOptions patterns{errors.patterns, oks.patterns, random() % 2 == 0};

        int expected = 0;
        long long lines = 0;
        for (const std::string& line : LineRules::LinesFromBottom(bytes)) {
            ++lines;
            expected = Holds(line, errors, patterns.ignoreCase) ? 1
                       : Holds(line, oks, patterns.ignoreCase)  ? 2
                                                                : 0;
            if (expected != 0)
                break;
        }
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
