/*
 * Turns a newest-first walk of a unit's journal entries into quillory's result. A signal handler
 * asks the decider about each entry's text, keeps the last verdict and, in verbose runs, the
 * deciding line. That line is printed only after the walk, because the entry's time comes with the
 * journal verdict. An allocation failure during the walk becomes ThrowOutOfMemory's error, and a
 * walk that met no entry throws.
 */
#include "tool/JournalScan.h"

#include <cstdio>
#include <new>

#include "base/Error.h"
#include "tool/read/LogFileWalk.h"
#include "tool/walk/LineText.h"

int ScanJournalFromNewest(const JournalRequest& request, const LineDecider& decide, bool verbose) {
    if (verbose && !request.unit.empty())
        std::printf("Using the entries of unit \"%s\" in %s.\n",
                    JournalUnitName(request.unit).c_str(),
                    request.directory.empty()
                        ? "the system journal"
                        : ("the journal files in \"" + request.directory + "\"").c_str());
    LineVerdict decided;
    std::string deciding;
    LineSignal signal;
    // A non-zero return stops the walk, and `decided` keeps that last verdict so ByPattern can
    // tell afterwards whether a pattern or a string decided.
    signal.connect([&](const std::string* line, long long) {
        decided = decide.Decide(*line);
        if (verbose && decided.result != 0)
            deciding = *line;
        return decided.result;
    });
    JournalObserver quiet;
    JournalVerdict verdict;
    try {
        verdict = WalkJournalFromNewest(request, decide, signal, quiet);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    // As a log that does not exist, a misspelt unit or an empty journal gives no verdict.
    if (verdict.empty)
        throw Brix::Error(NoEntriesText(request), false, 0, 0);
    if (!verbose)
        return verdict.result;
    if (verdict.result != 0) {
        // The time comes with the verdict, so the entry is shown once the walk is over.
        std::printf("Matched an %s %s in entry %lld from the newest, of %s: [",
                    verdict.result == 1 ? "error" : "ok",
                    decide.ByPattern(decided) ? "pattern" : "string", verdict.entries,
                    FormatJournalTime(verdict.time).c_str());
        ShowLine(deciding, [](const char* text, std::size_t size) {
            std::fwrite(text, 1, size, stdout);
            return true;
        });
        std::printf("]\n");
    }
    // Printed whether or not an entry decided, after the deciding entry when one did.
    std::printf("Processed %lld entries from the newest.\n", verdict.entries);
    return verdict.result;
}
