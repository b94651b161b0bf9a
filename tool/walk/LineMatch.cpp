#include "tool/walk/LineMatch.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

// Only lines that the sieve found a string in come here, so a plain search is enough.
// The whole line is searched: a crash can zero-fill the unfinished tail of a line and the
// restarted program's line is glued on after the zeros, so text on either side of them
// counts.
const std::string* FirstFoundIn(const std::string& line, const std::vector<std::string>& strings) {
    const std::string_view bytes(line);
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

std::function<int(const std::string&)> DeciderOf(const std::vector<std::string>& errorStrings,
                                                 const std::vector<std::string>& okStrings) {
    return [&errorStrings, &okStrings](const std::string& line) {
        return DecideLine(line, errorStrings, okStrings).result;
    };
}

std::string TextOfLine(const std::string& line) {
    std::string text = line;
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text;
}

int MatchLine(const std::string* line, long long lineNumber,
              const std::vector<std::string>& errorStrings,
              const std::vector<std::string>& okStrings, bool verbose) {
    const LineVerdict verdict = DecideLine(*line, errorStrings, okStrings);
    if (verbose && verdict.result != 0)
        std::printf("Matched an %s string %lld line(s) from the bottom of the file: [%s]\n",
                    verdict.result == 1 ? "error" : "ok", lineNumber, TextOfLine(*line).c_str());
    return verdict.result;
}
