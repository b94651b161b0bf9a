/*
 * Builds one LineDecider over the error and ok strings and patterns, connects a handler for it to
 * a LineSignal, and walks a log and its predecessors from the bottom through WalkHistoryFromBottom
 * with a sieve of the decider's strings. An exact decider lets MatchLine decide each line;
 * otherwise the decider decides and ReportLine reports. Verbose runs pass a VerboseReport observer
 * that prints each missing log, rotated file and walk count.
 */
#include "tool/LogScan.h"

#include <cstdio>
#include <functional>
#include <new>

#include "tool/read/LogFileWalk.h"
#include "tool/walk/LineMatch.h"

namespace {

class VerboseReport : public HistoryObserver {
  public:
    void Missing(const std::string& log) override {
        std::printf("File \"%s\" does not exist.\n", log.c_str());
    }
    void Walking(const std::string& predecessor) override {
        std::printf("Using rotated file \"%s\".\n", predecessor.c_str());
    }
    void Walked(const std::string& file, long long lines, bool empty) override {
        if (empty)
            std::printf("File \"%s\" is empty.\n\n", file.c_str());
        else
            std::printf("Processed %lld lines from the bottom of the file.\n", lines);
    }
};

} // namespace

LineDecider DeciderFor(const std::vector<std::string>& errorStrings,
                       const std::vector<std::string>& okStrings, const PatternOptions& patterns) {
    return LineDecider::Over(
        {{errorStrings, patterns.errorPatterns}, {okStrings, patterns.okPatterns}},
        patterns.ignoreCase);
}

HistoryVerdict ScanHistoryFromBottom(const HistoryRequest& request,
                                     const std::vector<std::string>& errorStrings,
                                     const std::vector<std::string>& okStrings, bool verbose,
                                     const PatternOptions& patterns) {
    const LineDecider decide = DeciderFor(errorStrings, okStrings, patterns);
    LineSignal signal;
    // With an exact decider, the plain string matcher is bound to the string lists and verbose, so
    // the signal supplies only the line and its number.
    if (decide.Exact())
        signal.connect(sigc::bind(sigc::ptr_fun(&MatchLine), std::cref(errorStrings),
                                  std::cref(okStrings), verbose));
    else
        signal.connect([&decide, verbose](const std::string* line, long long number) {
            const LineVerdict verdict = decide.Decide(*line);
            return ReportLine(verdict, *line, number, verbose, decide.ByPattern(verdict));
        });
    VerboseReport report;
    HistoryObserver quiet;
    try {
        // Lines that hold none of the strings are counted without going to the matcher.
        const StringSieve sieve(decide.Sieved());
        return WalkHistoryFromBottom(request, sieve, decide, signal, verbose ? report : quiet);
    } catch (const std::bad_alloc&) {
        // An allocation failure anywhere in the walk becomes the program's out-of-memory error
        // instead of escaping as bad_alloc.
        ThrowOutOfMemory();
    }
}

int ScanLogFromBottom(const std::string& fileName, const std::vector<std::string>& errorStrings,
                      const std::vector<std::string>& okStrings, bool verbose) {
    HistoryRequest request;
    request.log = fileName;
    // The default pattern options hold no patterns and keep case, so only the strings decide.
    return ScanHistoryFromBottom(request, errorStrings, okStrings, verbose).result;
}
