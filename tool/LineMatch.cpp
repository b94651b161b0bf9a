#include "tool/LineMatch.h"

#include <cstdio>
#include <cstring>

namespace {

// Where the text of a line starts. Zero bytes before its first other byte are no part
// of it: a copytruncate rotation under a writer that does not append leaves a hole of
// zeros before the next line, and a crash leaves zeros that the next line is glued to.
// Read as a C string, such a line would be empty, and its error string never seen.
const char* TextOf(const std::string& line) {
    const std::size_t start = line.find_first_not_of('\0');
    return line.c_str() + (start == std::string::npos ? line.size() : start);
}

} // namespace

// Only lines that the sieve found a string in come here, so a plain search is enough.
const std::string* FirstFoundIn(const std::string& line, const std::vector<std::string>& strings) {
    const char* text = TextOf(line);
    for (const std::string& wanted : strings)
        if (std::strstr(text, wanted.c_str()) != nullptr)
            return &wanted;
    return nullptr;
}

bool ContainsAnyOf(const std::string& line, const std::vector<std::string>& strings) {
    return FirstFoundIn(line, strings) != nullptr;
}

std::string TextOfLine(const std::string& line) {
    return TextOf(line);
}

int MatchLine(const std::string* line, long long lineNumber,
              const std::vector<std::string>& errorStrings,
              const std::vector<std::string>& okStrings, bool verbose) {
    // An error string decides even when an ok string is there too.
    if (ContainsAnyOf(*line, errorStrings)) {
        if (verbose)
            std::printf("Matched an error string %lld line(s) from the bottom of the file: [%s]\n",
                        lineNumber, TextOf(*line));
        return 1;
    }
    if (ContainsAnyOf(*line, okStrings)) {
        if (verbose)
            std::printf("Matched an ok string %lld line(s) from the bottom of the file: [%s]\n",
                        lineNumber, TextOf(*line));
        return 2;
    }
    return 0;
}
