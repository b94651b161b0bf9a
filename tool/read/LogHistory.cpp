#include "tool/read/LogHistory.h"

#include <algorithm>
#include <memory>

#include "base/Error.h"
#include "tool/read/EncodingGuess.h"
#include "tool/read/LogFile.h"
#include "tool/read/LogFileWalk.h"
#include "tool/read/Predecessors.h"

namespace {

// The file opened for its walk; null when a predecessor went away since it was listed, as
// the oldest does when its rotator removes it.
std::unique_ptr<LogFile> Open(const std::string& name, bool predecessor) {
    try {
        return std::make_unique<LogFile>(name);
    } catch (const Brix::Error& error) {
        if (predecessor && IsMissingFile(error))
            return nullptr;
        throw;
    }
}

// The log itself is read as the bytes it holds, whatever its name; a predecessor by its name.
int Walk(const LogFile& file, const std::string& name, bool predecessor, EncodingGuess& guess,
         const StringSieve& sieve, const LineDecider& decide, LineSignal& signal,
         PassedLines* passed, long long& lines, bool& empty) {
    if (predecessor && IsOtherCompressedName(name))
        throw Brix::Error("Unable to read the file: of compressed files, only gzip ones can be read",
                          false, 0, 0);
    const bool utf16 = guess.Utf16(predecessor ? name : std::string(), file);
    if (predecessor && IsGzipName(name))
        return WalkGzipLogFromBottom(ReaderOf(file), sieve, decide, signal, lines, empty, passed,
                                     std::size_t{1} << 20, utf16);
    return WalkLogFromBottom(file, sieve, decide, signal, lines, empty, utf16);
}

std::vector<std::string> Predecessors(const HistoryRequest& request, std::size_t count) {
    return FindPredecessors(request.log, request.earlierNames, count, request.rotatedFolder);
}

// Replaces the predecessors from the one at `at` on with those in the folder now that have not
// been walked nor `passed` over, keeping to the number asked for.
void Relist(const HistoryRequest& request, bool logThere, std::size_t at,
            const std::vector<std::string>& passed, std::vector<std::string>& files) {
    std::vector<std::string> walked(files.begin(), files.begin() + static_cast<long>(at));
    walked.insert(walked.end(), passed.begin(), passed.end());
    files.resize(at);
    const std::size_t left = request.rotated - (at - (logThere ? 1 : 0));
    for (const std::string& name : Predecessors(request, request.rotated + walked.size())) {
        if (files.size() - at == left)
            break;
        if (std::find(walked.begin(), walked.end(), name) == walked.end())
            files.push_back(name);
    }
}

// A failure on a predecessor names it: the user named only the log.
[[noreturn]] void RethrowFor(const std::string& name, const Brix::Error& error) {
    throw Brix::Error("Rotated file \"" + name + "\": " + error.GetText(), false, 0, 0);
}

} // namespace

HistoryVerdict WalkHistoryFromBottom(const HistoryRequest& request, const StringSieve& sieve,
                                     const LineDecider& decide, LineSignal& signal,
                                     HistoryObserver& observer) {
    HistoryVerdict verdict;
    EncodingGuess guess(request);
    verdict.file = request.log;
    verdict.empty = true;
    std::vector<std::string> files;
    std::unique_ptr<LogFile> log;
    try {
        log = std::make_unique<LogFile>(request.log);
    } catch (const Brix::Error& error) {
        if (!IsMissingFile(error))
            throw;
    }
    const bool logThere = log != nullptr;
    verdict.logMissing = !logThere;
    if (logThere)
        files.push_back(request.log);
    bool listed = false; // the predecessors have been looked for
    int relisted = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> walked; // the files, whatever their names
    std::vector<std::string> passed; // names of files that were walked under another name
    for (std::size_t i = 0;; ++i) {
        if (i == files.size() && !listed && request.rotated > 0) {
            listed = true;
            const std::vector<std::string> more = Predecessors(request, request.rotated);
            if (!logThere && !more.empty())
                observer.Missing(request.log);
            files.insert(files.end(), more.begin(), more.end());
        }
        if (i == files.size())
            break;
        const std::string name = files[i];
        const bool predecessor = !logThere || i > 0;
        try {
            const std::unique_ptr<LogFile> file = predecessor ? Open(name, true) : std::move(log);
            const std::pair<std::uint64_t, std::uint64_t> identity =
                file ? file->Identity() : std::pair<std::uint64_t, std::uint64_t>{};
            const bool again = identity.second != 0 &&
                               std::find(walked.begin(), walked.end(), identity) != walked.end();
            if (!file || again) {
                // Rotated on since the folder was read: .1 became .2, the log became .1, or a
                // compressor took the file into its .gz. The folder is read again, for what is
                // not walked yet.
                if (again)
                    passed.push_back(name);
                if (relisted++ < 3) {
                    Relist(request, logThere, i, passed, files);
                    --i; // the one now at i is walked next
                } else if (again) {
                    files.erase(files.begin() + static_cast<long>(i--));
                }
                continue;
            }
            walked.push_back(identity);
            if (verdict.files == 0 && request.maxAge > 0) {
                verdict.age = std::max<std::int64_t>(0, request.now - file->LastWriteTime());
                if (verdict.age > request.maxAge) {
                    verdict.stale = true;
                    verdict.result = 1;
                    verdict.file = name;
                    verdict.empty = false;
                    return verdict;
                }
            }
            if (predecessor)
                observer.Walking(name);
            long long lines = 0;
            bool empty = false;
            const int result =
                Walk(*file, name, predecessor, guess, sieve, decide, signal, request.passed, lines,
                     empty);
            observer.Walked(name, lines, empty);
            if (verdict.files++ == 0)
                verdict.file = name;
            verdict.empty = verdict.empty && empty;
            if (result != 0) {
                verdict.result = result;
                verdict.file = name;
                verdict.lines = lines;
                return verdict;
            }
            verdict.lines += lines;
        } catch (const Brix::Error& error) {
            if (!predecessor)
                throw;
            RethrowFor(name, error);
        }
    }
    verdict.missing = verdict.files == 0 && !logThere;
    return verdict;
}
