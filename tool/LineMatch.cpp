#include "tool/LineMatch.h"

#include <cstdio>
#include <cstring>

#include "tool/SubstringSearch.h"

namespace {

constexpr unsigned kError = 1;
constexpr unsigned kOk = 2;

// Where the text of a line starts. Zero bytes before its first other byte are no part
// of it: a copytruncate rotation under a writer that does not append leaves a hole of
// zeros before the next line, and a crash leaves zeros that the next line is glued to.
// Read as a C string, such a line would be empty, and its error string never seen.
const char* TextOf(const std::string& line) {
    const std::size_t start = line.find_first_not_of('\0');
    return line.c_str() + (start == std::string::npos ? line.size() : start);
}

// Looks for strings of several kinds in the text of one line, all in as few passes as
// can be. Both the text and the strings end at their first zero byte, as strstr reads
// them; strings of no or one byte are settled at once.
class LineSearch {
  public:
    LineSearch(const std::string& line, unsigned decisive)
        : text(TextOf(line)), size(line.size() - static_cast<std::size_t>(text - line.c_str())),
          decisive(decisive) {}

    // False once a decisive string is found: the rest need not be looked at.
    bool Add(const std::vector<std::string>& strings, unsigned kind) {
        for (const std::string& wanted : strings) {
            const char* string = wanted.c_str();
            if (string[0] == '\0' || (string[1] == '\0' && std::strchr(text, string[0]))) {
                found |= kind;
            } else if (string[1] != '\0') {
                pass[inPass++] = SearchString{string, kind};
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
            found |= FindStringKinds(text, size, pass, inPass, decisive);
        inPass = 0;
    }

    const char* const text;
    const std::size_t size;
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
                        lineNumber, TextOf(*line));
        return 1;
    }
    if ((found & kOk) != 0) {
        if (verbose)
            std::printf("Matched an ok string %lld line(s) from the bottom of the file: [%s]\n",
                        lineNumber, TextOf(*line));
        return 2;
    }
    return 0;
}
