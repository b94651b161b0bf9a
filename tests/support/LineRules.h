#pragma once
// The reference model of the line rules, as a user reads them, for every test
// and fuzz target that needs to know what a walk must give:
//
// - Lines end at '\n' only; a final '\n' closes the last line, and an empty top
//   line is not handed on.
// - A text that starts with FF FE is UTF-16LE: its code units, the mark among
//   them, become UTF-8 first (a lone surrogate becomes U+FFFD, an odd last byte
//   is dropped).
// - From the bottom, the first line that holds an error string decides 1; else
//   the first that holds an ok string decides 2. An error string decides even
//   when an ok string is in the same line.
// - A string stands in a line where its bytes follow one another among the
//   line's bytes; zero bytes (a copytruncate hole, a crash's zeros) are never
//   part of one, so text on either side of them counts. Strings are read up to
//   their first zero byte, and an empty string is in every line.
// - A line is shown without its zero bytes.
// - Patterns judge a line's text: the line without the CR of a CR LF line end
//   and without a leading mark (U+FEFF, EF BB BF), which strings that ignore
//   case do not see either. Plain strings still see every byte.

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace LineRules {

inline void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    const int trail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    static const unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(kLead[trail] | (c >> (6 * trail)));
    for (int k = trail - 1; k >= 0; --k)
        out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
}

// The UTF-8 form of UTF-16LE bytes, taken two at a time.
inline std::string Utf16LeToUtf8(const std::string& bytes) {
    std::vector<char32_t> units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<unsigned char>(bytes[i]) |
                        static_cast<unsigned char>(bytes[i + 1]) << 8);
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00));
        } else {
            AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
        }
    }
    return out;
}

// The lines of a log's bytes, bottom first.
inline std::vector<std::string> LinesFromBottom(const std::string& bytes) {
    const bool utf16 = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    const std::string text = utf16 ? Utf16LeToUtf8(bytes) : bytes;
    if (text.empty())
        return {};
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    if (text.back() == '\n')
        lines.pop_back();
    if (text[0] == '\n')
        lines.erase(lines.begin());
    return {lines.rbegin(), lines.rend()};
}

// The same, top first.
inline std::vector<std::string> LinesFromTop(const std::string& bytes) {
    const std::vector<std::string> lines = LinesFromBottom(bytes);
    return {lines.rbegin(), lines.rend()};
}

// A line as a verbose run prints it.
inline std::string TextOf(const std::string& line) {
    std::string text;
    for (const char c : line)
        if (c != '\0')
            text += c;
    return text;
}

// A line without its leading mark, as a pattern or a string that ignores case judges it.
inline std::string WithoutMark(const std::string& line) {
    return line.compare(0, 3, "\xEF\xBB\xBF") == 0 ? line.substr(3) : line;
}

// A line as a pattern judges it: without its leading mark and the CR of a CR LF line end.
inline std::string PatternText(const std::string& line) {
    std::string text = WithoutMark(line);
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return text;
}

inline bool HoldsAnyOf(const std::string& line, const std::vector<std::string>& strings) {
    for (const std::string& wanted : strings)
        if (line.find(std::string(wanted.c_str())) != std::string::npos)
            return true;
    return false;
}

struct Decision {
    int result = 0;      // 1 for an error string, 2 for an ok string, 0 for none
    long long lines = 0; // the lines walked: the deciding line's number, or all of them
    std::string line;    // the deciding line, all its bytes
};

inline Decision DecideFromBottom(const std::vector<std::string>& linesFromBottom,
                                 const std::vector<std::string>& errorStrings,
                                 const std::vector<std::string>& okStrings) {
    Decision decision;
    for (const std::string& line : linesFromBottom) {
        ++decision.lines;
        const int result = HoldsAnyOf(line, errorStrings) ? 1 : HoldsAnyOf(line, okStrings) ? 2 : 0;
        if (result != 0) {
            decision.result = result;
            decision.line = line;
            break;
        }
    }
    return decision;
}

} // namespace LineRules
