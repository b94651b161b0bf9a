#pragma once
// A model of strings, patterns and -i for the differential tests of both programs: random log
// lines, terms from a realistic set, and a decision of each line on its own with std::regex and a
// case folding of its own.

#include <cctype>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/LineRules.h"
#include "tests/support/Utf16Log.h"

namespace PatternModel {

// The model's case folding: ASCII letters, the É/é pair, and the long s and the Kelvin sign,
// which fold to ASCII letters; that is all the test's text holds.
inline std::string Folded(std::string text) {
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

inline bool Holds(const std::string& line, const Terms& terms, bool ignoreCase) {
    for (const std::string& wanted : terms.strings)
        if ((ignoreCase ? Folded(LineRules::WithoutMark(line)).find(Folded(wanted))
                        : line.find(wanted)) != std::string::npos)
            return true;
    const std::string text = LineRules::PatternText(line);
    for (const std::string& pattern : terms.patterns) {
        const auto flags =
            ignoreCase ? std::regex::ECMAScript | std::regex::icase : std::regex::ECMAScript;
        if (std::regex_search(ignoreCase ? Folded(text) : text, std::regex(pattern, flags)))
            return true;
    }
    return false;
}

// Patterns that mean the same to RE2 and to ECMAScript on a line's text without CR and without
// non-ASCII letters in the pattern; none matches an empty line.
inline const char* const kPatterns[] = {
    "code=5\\d\\d", "(disk|memory) (full|exhausted)", "^ERROR", "timeout$", "fat.l",
    "[0-9]{3} ms",  "^[A-Za-z0-9= ]{30,}$",           "^x$"};
inline const char* const kStrings[] = {"FATAL", "Started",
                                       "\xC3\xA9"
                                       "chec",
                                       "ms", "disk"};
inline const char* const kWords[] = {"FATAL",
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

inline std::string RandomLine(std::mt19937& random) {
    std::string line;
    const int words = static_cast<int>(random() % 9);
    for (int i = 0; i < words; ++i)
        line += std::string(i > 0 ? " " : "") + kWords[random() % (sizeof kWords / sizeof *kWords)];
    return line;
}

// The model's text holds characters of up to three bytes, all in the BMP.
inline std::u16string Utf16Of(const std::string& text) {
    std::u16string units;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t size = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : 3;
        char32_t unit = size == 1 ? byte : size == 2 ? byte & 0x1F : byte & 0x0F;
        for (std::size_t k = 1; k < size; ++k)
            unit = unit << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        units += static_cast<char16_t>(unit);
        i += size;
    }
    return units;
}

inline Terms RandomTerms(std::mt19937& random, int most) {
    Terms terms;
    for (int i = static_cast<int>(random() % (most + 1)); i > 0; --i)
        terms.strings.push_back(kStrings[random() % (sizeof kStrings / sizeof *kStrings)]);
    for (int i = static_cast<int>(random() % (most + 1)); i > 0; --i)
        terms.patterns.push_back(kPatterns[random() % (sizeof kPatterns / sizeof *kPatterns)]);
    return terms;
}

// A random log of up to 11 lines (every fourth one in UTF-16LE, every third one with CR LF line
// ends), its terms, at least one of them an error, and whether case is ignored.
struct Round {
    std::string text;  // as UTF-8
    std::string bytes; // as the log holds it
    Terms errors, oks;
    bool ignoreCase = false;
};

inline Round RandomRound(std::mt19937& random, int number) {
    Round round;
    for (int line = static_cast<int>(random() % 12); line > 0; --line)
        round.text += RandomLine(random) + (number % 3 == 2 ? "\r\n" : "\n");
    round.bytes = number % 4 == 3 ? Utf16Log(Utf16Of(round.text)) : round.text;
    round.errors = RandomTerms(random, 2);
    round.oks = RandomTerms(random, 2);
    if (round.errors.strings.empty() && round.errors.patterns.empty())
        round.errors.strings.push_back("FATAL");
    round.ignoreCase = random() % 2 == 0;
    return round;
}

// The model's verdict: 1 error, 2 ok, 0 neither, and the lines walked.
inline std::pair<int, long long> DecideFromBottom(const std::string& bytes, const Terms& errors,
                                                  const Terms& oks, bool ignoreCase) {
    long long lines = 0;
    for (const std::string& line : LineRules::LinesFromBottom(bytes)) {
        ++lines;
        if (Holds(line, errors, ignoreCase))
            return {1, lines};
        if (Holds(line, oks, ignoreCase))
            return {2, lines};
    }
    return {0, lines};
}

} // namespace PatternModel
