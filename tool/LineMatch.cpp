#include "tool/LineMatch.h"

#include <cstdio>
#include <cstring>

bool ContainsAnyOf(const std::string& line, const std::vector<std::string>& strings) {
    for (const std::string& wanted : strings)
        if (std::strstr(line.c_str(), wanted.c_str()) != nullptr)
            return true;
    return false;
}

int MatchLine(const std::string* line, long long lineNumber, const std::vector<std::string>& errorStrings,
              const std::vector<std::string>& okStrings, bool verbose) {
    if (ContainsAnyOf(*line, errorStrings)) {
        if (verbose)
            std::printf("Matched an error string %lld line(s) from the bottom of the file: [%s]\n",
                        lineNumber, line->c_str());
        return 1;
    }
    if (ContainsAnyOf(*line, okStrings)) {
        if (verbose)
            std::printf("Matched an ok string %lld line(s) from the bottom of the file: [%s]\n",
                        lineNumber, line->c_str());
        return 2;
    }
    return 0;
}
