#include "tool/LineMatch.h"

#include <cstdio>
#include <cstring>

#include "tool/SubstringSearch.h"

namespace {

constexpr unsigned kError = 1;
constexpr unsigned kOk = 2;

// Looks for strings of several kinds in one line, all in as few passes as can be.
// Both the line and the strings count up to their first zero byte, as strstr
// reads them; strings of no or one byte are settled at once.
class LineSearch {
  public:
    LineSearch(const std::string& line, unsigned decisive) : line(line), decisive(decisive) {}

    // False once a decisive string is found: the rest need not be looked at.
    bool Add(const std::vector<std::string>& strings, unsigned kind) {
        for (const std::string& wanted : strings) {
            const char* text = wanted.c_str();
            if (text[0] == '\0' || (text[1] == '\0' && std::strchr(line.c_str(), text[0]))) {
                found |= kind;
            } else if (text[1] != '\0') {
                pass[inPass++] = SearchString{text, kind};
                if (inPass == kMaxStringsPerPass)
                    Run();
            }
            if ((found & decisive) != 0)
                return false;
        }
        return true;
    }

    unsigned Found() {
        Run();
        return found;
    }

  private:
    void Run() {
        if (inPass != 0 && (found & decisive) == 0)
            found |= FindStringKinds(line.c_str(), line.size(), pass, inPass, decisive);
        inPass = 0;
    }

    const std::string& line;
    const unsigned decisive;
    SearchString pass[kMaxStringsPerPass];
    std::size_t inPass = 0;
    unsigned found = 0;
};

} // namespace

bool ContainsAnyOf(const std::string& line, const std::vector<std::string>& strings) {
    LineSearch search(line, kError);
    search.Add(strings, kError);
    return search.Found() != 0;
}

int MatchLine(const std::string* line, long long lineNumber,
              const std::vector<std::string>& errorStrings,
              const std::vector<std::string>& okStrings, bool verbose) {
    // One pass for both lists; an error string decides even when an ok string is there too.
    LineSearch search(*line, kError);
    if (search.Add(errorStrings, kError))
        search.Add(okStrings, kOk);
    const unsigned found = search.Found();
    if ((found & kError) != 0) {
        if (verbose)
            std::printf("Matched an error string %lld line(s) from the bottom of the file: [%s]\n",
                        lineNumber, line->c_str());
        return 1;
    }
    if ((found & kOk) != 0) {
        if (verbose)
            std::printf("Matched an ok string %lld line(s) from the bottom of the file: [%s]\n",
                        lineNumber, line->c_str());
        return 2;
    }
    return 0;
}
