/*
 * Decides lines by the error and ok terms they hold and reports the verdict. The plain functions
 * search exact strings, error strings before ok strings, while LineDecider runs the same order
 * over kinds of SearchTerms, strongest first. LineDecider also joins the verdicts of overlapping
 * parts of a line too long to hold, using Join and Settled. ReportLine turns any verdict into the
 * returned result and, in verbose runs, a printed line.
 */
#include "tool/walk/LineMatch.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "tool/walk/LineText.h"

// Only lines that the sieve found a string in come here, so a plain search is enough.
// The whole line is searched: a crash can zero-fill the unfinished tail of a line and the
// restarted program's line is glued on after the zeros, so text on either side of them
// counts.
const std::string* FirstFoundIn(const std::string& line, const std::vector<std::string>& strings) {
    const std::string_view bytes(line);
    // Strings are tried in list order, so the first listed string that stands in the line is
    // returned, not the one found earliest in the line.
    for (const std::string& wanted : strings)
        if (bytes.find(std::string_view(wanted.c_str())) != std::string_view::npos)
            return &wanted;
    return nullptr;
}

bool ContainsAnyOf(const std::string& line, const std::vector<std::string>& strings) {
    return FirstFoundIn(line, strings) != nullptr;
}

LineVerdict DecideLine(const std::string& line, const std::vector<std::string>& errorStrings,
                       const std::vector<std::string>& okStrings) {
    // An error string decides even when an ok string is there too.
    if (const std::string* error = FirstFoundIn(line, errorStrings))
        return {1, error};
    if (const std::string* ok = FirstFoundIn(line, okStrings))
        return {2, ok};
    return {};
}

namespace {

// Errors become kind 0 and oks kind 1, so Decide's result of kind plus one gives 1 and 2, the same
// as DecideLine.
std::vector<SearchTerms> ExactKinds(const std::vector<std::string>& errorStrings,
                                    const std::vector<std::string>& okStrings) {
    std::vector<SearchTerms> kinds;
    kinds.emplace_back(errorStrings);
    kinds.emplace_back(okStrings);
    return kinds;
}

} // namespace

LineDecider::LineDecider(const std::vector<std::string>& errorStrings,
                         const std::vector<std::string>& okStrings)
    : LineDecider(ExactKinds(errorStrings, okStrings)) {}

// longest starts at 0 and becomes the largest span any kind can match, used to size the overlap
// between parts.
LineDecider::LineDecider(std::vector<SearchTerms> kinds) : kinds(std::move(kinds)) {
    for (const SearchTerms& terms : this->kinds)
        longest = std::max(longest, terms.LongestMatch());
}

LineDecider LineDecider::Over(std::initializer_list<Lists> kinds, bool ignoreCase) {
    std::vector<SearchTerms> terms;
    for (const Lists& kind : kinds)
        terms.emplace_back(kind.strings, kind.patterns, ignoreCase);
    return LineDecider(std::move(terms));
}

bool LineDecider::Exact() const {
    return std::all_of(kinds.begin(), kinds.end(),
                       [](const SearchTerms& terms) { return terms.Exact(); });
}

SieveStrings LineDecider::Sieved() const {
    SieveStrings sieved;
    for (const SearchTerms& terms : kinds)
        terms.AddSieved(sieved);
    return sieved;
}

LineVerdict LineDecider::Decide(const std::string& line, bool lineStart) const {
    for (std::size_t kind = 0; kind < kinds.size(); ++kind)
        if (const std::string* found = kinds[kind].FirstIn(line, lineStart))
            return {static_cast<int>(kind) + 1, found};
    return {};
}

void LineDecider::Join(LineVerdict& verdict, const LineVerdict& found) const {
    // A part that found nothing, or a weaker kind than the verdict already holds, leaves the
    // verdict as it is; a result of 0 always gives way.
    if (found.result == 0 || (verdict.result != 0 && verdict.result < found.result))
        return;
    // Of two strings of one kind, the one first in its list decides.
    if (verdict.result == found.result) {
        // Both strings must point into this kind's Terms(), so their distance from its start gives
        // their places in the list. For example, a verdict at place 1 gives way to a found string
        // at place 0.
        const std::string* const strings =
            kinds[static_cast<std::size_t>(found.result) - 1].Terms().data();
        if (found.string - strings > verdict.string - strings)
            return;
    }
    verdict = found;
}

bool LineDecider::Settled(const LineVerdict& verdict) const {
    // Only the first error term can settle a verdict, since every other verdict could still give
    // way to a stronger kind or an earlier term of the same kind.
    return verdict.result == 1 && verdict.string == kinds[0].Terms().data();
}

int MatchLine(const std::string* line, long long lineNumber,
              const std::vector<std::string>& errorStrings,
              const std::vector<std::string>& okStrings, bool verbose) {
    return ReportLine(DecideLine(*line, errorStrings, okStrings), *line, lineNumber, verbose);
}

int ReportLine(const LineVerdict& verdict, const std::string& line, long long lineNumber,
               bool verbose, bool byPattern) {
    // The result is returned whether or not anything is printed; nothing is printed when no term
    // decided.
    if (verbose && verdict.result != 0) {
        std::printf("Matched an %s %s %lld line(s) from the bottom of the file: [",
                    verdict.result == 1 ? "error" : "ok", byPattern ? "pattern" : "string",
                    lineNumber);
        // ShowLine hands the text on in pieces, each written to stdout as it comes.
        ShowLine(line, [](const char* text, std::size_t size) {
            std::fwrite(text, 1, size, stdout);
            return true;
        });
        std::printf("]\n");
    }
    return verdict.result;
}
