// The version-text parsers and converters on two texts from the input, split at
// the first zero byte, against a plain reading of the scanf patterns they use.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Contrib/FileVersion/FileVersion.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Four numbers as "%d<separator>%d<separator>%d<separator>%d" reads them: white space
// may stand before each number, never before a separator. A number of up to 18
// digits is known exactly; a longer one is only known to be there.
struct Numbers {
    bool found = false;
    long long values[4] = {};
    bool exact = true;
};

Numbers Read(const std::string& text, char separator) {
    Numbers numbers;
    std::size_t at = 0;
    for (int k = 0; k < 4; ++k) {
        if (k > 0 && (at >= text.size() || text[at++] != separator))
            return numbers;
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        const bool negative = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            ++at;
        const std::size_t digits = at;
        long long value = 0;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
            if (at - digits < 18)
                value = value * 10 + (text[at] - '0');
        if (at == digits)
            return numbers;
        numbers.exact = numbers.exact && at - digits <= 18;
        numbers.values[k] = negative ? -value : value;
    }
    numbers.found = true;
    return numbers;
}

// scanf stores a number's low 32 bits; the parsers keep the low 16 of those.
WORD Low16(long long value) {
    return static_cast<WORD>(static_cast<unsigned long long>(value) & 0xFFFF);
}
std::int32_t Low32(long long value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value & 0xFFFFFFFF));
}

void CheckFour(bool parsed, const WORD (&words)[4], const Numbers& expected) {
    Require(parsed == expected.found);
    for (int k = 0; k < 4; ++k) {
        if (!parsed)
            Require(words[k] == 0xBEEF);
        else if (expected.exact)
            Require(words[k] == Low16(expected.values[k]));
    }
}

void CheckText(const std::string& text) {
    WORD words[4] = {0xBEEF, 0xBEEF, 0xBEEF, 0xBEEF};
    const bool commas =
        CFileVersion::GetVersionNumbers(text.c_str(), words[0], words[1], words[2], words[3]);
    CheckFour(commas, words, Read(text, ','));

    std::string build;
    if (commas) {
        char formatted[48];
        std::snprintf(formatted, sizeof formatted, "%d.%d.%d (Build %d)", words[0], words[1],
                      words[2], words[3]);
        build = formatted;
    }
    Require(CFileVersion::FormatBuildVersion(text.c_str()) == build);

    WORD dotted[4] = {0xBEEF, 0xBEEF, 0xBEEF, 0xBEEF};
    const bool dots =
        CFileVersion::ParseDottedVersion(text.c_str(), dotted[0], dotted[1], dotted[2], dotted[3]);
    CheckFour(dots, dotted, Read(text, '.'));

    std::string expected;
    for (const char c : text)
        if (c != ' ')
            expected += c == ',' ? '.' : c;
    Require(CFileVersion::CommasToDots(text.c_str()) == expected);
    Require(CFileVersion::CompareDottedVersions(text.c_str(), text.c_str()) ==
            (text.empty() || dots ? 0 : -2));
}

int ExpectedComparison(const std::string& first, const std::string& second) {
    if (first.empty() || second.empty())
        return 0;
    const Numbers left = Read(first, '.');
    const Numbers right = Read(second, '.');
    if (!left.found || !right.found)
        return -2;
    for (int k = 0; k < 4; ++k)
        if (Low32(left.values[k]) != Low32(right.values[k]))
            return Low32(left.values[k]) < Low32(right.values[k]) ? -1 : 1;
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\0');
    const std::string first = bytes.substr(0, split);
    // Up to the next zero byte, as the parsers read it.
    const std::string second =
        split == std::string::npos ? std::string() : std::string(bytes.c_str() + split + 1);
    CheckText(first);
    CheckText(second);

    const int comparison = CFileVersion::CompareDottedVersions(first.c_str(), second.c_str());
    Require(comparison == CFileVersion::CompareDottedVersions(second.c_str(), first.c_str()) *
                              (comparison == -2 ? 1 : -1));
    if (Read(first, '.').exact && Read(second, '.').exact)
        Require(comparison == ExpectedComparison(first, second));
    return 0;
}
