#include "tool/walk/SearchTerms.h"

#include <algorithm>
#include <re2/re2.h>
#include <string_view>

#include "base/Error.h"
#include "tool/walk/PatternAtoms.h"

namespace {

// In UTF-8 a character folds to one of at most 4 bytes, so a folded string spans at most 4 bytes
// a character, and a character starts with any byte but a continuation byte. A string that is
// no UTF-8 is matched byte for byte, each byte one character.
std::size_t FoldedSpan(const std::string& text, const re2::RE2& compiled) {
    if (compiled.options().encoding() == re2::RE2::Options::EncodingLatin1)
        return text.size();
    std::size_t characters = 0;
    for (const char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return 4 * characters;
}

// A UTF-16LE log's mark, as the top line's text starts with it once converted.
constexpr std::string_view kMark = "\xEF\xBB\xBF";

std::string_view WithoutMark(std::string_view text) {
    if (text.substr(0, kMark.size()) == kMark)
        text.remove_prefix(kMark.size());
    return text;
}

// Patterns judge the text of a line: `$` stands before the CR of a CR LF line end.
std::string_view WithoutCr(std::string_view text) {
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    return text;
}

std::unique_ptr<re2::RE2> Compile(const std::string& pattern, bool literal, bool ignoreCase) {
    re2::RE2::Options options;
    options.set_log_errors(false);
    options.set_case_sensitive(!ignoreCase);
    options.set_literal(literal);
    // A pattern is applied to one line, so nothing it matches may reach into the next.
    options.set_never_nl(true);
    auto compiled = std::make_unique<re2::RE2>(pattern, options);
    if (!compiled->ok() && literal) {
        // A string that is no UTF-8 is matched byte by byte, its ASCII letters in any case.
        options.set_encoding(re2::RE2::Options::EncodingLatin1);
        compiled = std::make_unique<re2::RE2>(pattern, options);
    }
    if (!compiled->ok())
        throw Brix::Error("Unable to use the pattern \"" + pattern + "\": " + compiled->error(),
                          false, 0, 0);
    // An empty string stands in every line, and so would decide every check.
    if (!literal && re2::RE2::PartialMatch("", *compiled))
        throw Brix::Error("Unable to use the pattern \"" + pattern +
                              "\": it matches an empty line, and so would match every line",
                          false, 0, 0);
    return compiled;
}

} // namespace

SearchTerms::SearchTerms(const std::vector<std::string>& strings)
    : terms(strings), stringCount(strings.size()), exactStrings(strings.size()) {
    for (const std::string& wanted : strings)
        longestMatch = std::max(longestMatch, std::string_view(wanted.c_str()).size());
}

SearchTerms::SearchTerms(const std::vector<std::string>& strings,
                         const std::vector<std::string>& patterns, bool ignoreCase)
    : SearchTerms(strings) {
    terms.insert(terms.end(), patterns.begin(), patterns.end());
    if (!ignoreCase && patterns.empty())
        return;
    if (ignoreCase) {
        // Strings that ignore case are matched as literal patterns.
        exactStrings = 0;
        longestMatch = 0;
        for (const std::string& wanted : strings) {
            const std::string text = wanted.c_str();
            compiled.push_back(Compile(text, true, true));
            longestMatch = std::max(longestMatch, FoldedSpan(text, *compiled.back()));
        }
    }
    for (const std::string& pattern : patterns)
        compiled.push_back(Compile(pattern, false, ignoreCase));
    if (!patterns.empty())
        longestMatch = kUnbounded;
}

SearchTerms::SearchTerms(SearchTerms&&) noexcept = default;
SearchTerms::~SearchTerms() = default;

bool SearchTerms::MatchesEmptyLine(const std::string& pattern) {
    re2::RE2::Options options;
    options.set_log_errors(false);
    options.set_never_nl(true);
    const re2::RE2 compiled(pattern, options);
    return compiled.ok() && re2::RE2::PartialMatch("", compiled);
}

const std::string* SearchTerms::FirstIn(const std::string& line, bool lineStart) const {
    const std::string_view bytes(line);
    for (std::size_t i = 0; i < exactStrings; ++i)
        if (bytes.find(std::string_view(terms[i].c_str())) != std::string_view::npos)
            return &terms[i];
    const std::string_view text = lineStart ? WithoutMark(bytes) : bytes;
    for (std::size_t i = 0; i < compiled.size(); ++i) {
        const bool pattern = exactStrings + i >= stringCount;
        if (re2::RE2::PartialMatch(pattern ? WithoutCr(text) : text, *compiled[i]))
            return &terms[exactStrings + i];
    }
    return nullptr;
}

void SearchTerms::AddSieved(SieveStrings& sieved) const {
    sieved.exact.insert(sieved.exact.end(), terms.begin(), terms.begin() + exactStrings);
    for (const auto& pattern : compiled)
        if (!AddStringsEveryMatchHolds(*pattern, sieved.anyCase))
            sieved.exact.emplace_back();
}
