#include "tool/LineMatch.h"

#include <cstdio>
#include <cstring>

#include "tool/SubstringSearch.h"

namespace {

constexpr unsigned kError = 1;
constexpr unsigned kOk = 2;

// Gathers strings for one pass over a line; strings of one or no byte are
// settled at once.
class LineSearch {
  public:
    explicit LineSearch(const std::string& line)
        : text(line.c_str()), textLength(std::strlen(text)) {}

    // Adds the strings of one kind; false when the decisive kind is already found.
    bool Add(const std::vector<std::string>& strings, unsigned kind, unsigned decisive) {
        for (const std::string& wanted : strings) {
            const std::size_t length = std::strlen(wanted.c_str());
            if (length <= 1) {
                if (length == 0 || std::memchr(text, wanted[0], textLength) != nullptr)
                    found |= kind;
            } else {
                pass[inPass++] = SearchString{wanted.c_str(), length, kind};
                if (inPass == kMaxStringsPerPass)
                    Run(decisive);
            }
            if ((found & decisive) != 0)
                return false;
        }
        return true;
    }

    unsigned Finish(unsigned decisive) {
        Run(decisive);
        return found;
    }

  private:
    void Run(unsigned decisive) {
        if (inPass != 0 && (found & decisive) == 0)
            found |= FindStringKinds(text, textLength, pass, inPass, decisive);
        inPass = 0;
    }

    // Both texts count up to their first zero byte, as strstr reads them.
    const char* text;
    std::size_t textLength;
    SearchString pass[kMaxStringsPerPass];
    std::size_t inPass = 0;
    unsigned found = 0;
};

} // namespace

bool ContainsAnyOf(const std::string& line, const std::vector<std::string>& strings) {
    LineSearch search(line);
    return !search.Add(strings, kError, kError) || search.Finish(kError) != 0;
}

int MatchLine(const std::string* line, long long lineNumber,
              const std::vector<std::string>& errorStrings,
              const std::vector<std::string>& okStrings, bool verbose) {
    // One pass for both lists; an error string decides even when an ok string is there too.
    LineSearch search(*line);
    const unsigned found = search.Add(errorStrings, kError, kError) &&
                                   search.Add(okStrings, kOk, kError)
                               ? search.Finish(kError)
                               : kError;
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
