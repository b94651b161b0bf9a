#pragma once
// One verdict across a log's history: the log, and when it decides nothing, is empty or is
// missing, its rotated predecessors, newest first.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tool/walk/LineSignal.h"
#include "tool/search/StringSieve.h"
#include "tool/read/HistoryRequest.h"

struct HistoryVerdict {
    int result = 0;        // 1: an error string first, 2: an ok string, 0: neither
    std::string file;      // the file that decided; else the newest one walked
    long long lines = 0;   // the deciding line's number in its file; else all lines walked
    std::size_t files = 0; // the files walked
    bool empty = false;    // every file walked was empty
    bool missing = false;  // neither the log nor a predecessor exists: nothing was walked
    bool logMissing = false; // the log does not exist; its predecessors were walked
    bool stale = false;    // the newest file was last written longer than maxAge ago
    std::int64_t age = 0;  // seconds since the newest file's last write, with maxAge
};

// Told of each file of the history as it is walked.
class HistoryObserver {
  public:
    virtual ~HistoryObserver() = default;
    // The log does not exist, and its predecessors are walked instead.
    virtual void Missing(const std::string& /*log*/) {}
    // Before the walk of a predecessor; the log itself is not announced.
    virtual void Walking(const std::string& /*predecessor*/) {}
    virtual void Walked(const std::string& /*file*/, long long /*lines*/, bool /*empty*/) {}
};

// Walks the log from its bottom, then up to request.rotated predecessors until one decides,
// emitting each file's deciding line through `signal`. A log that is not there is no failure:
// the verdict tells it. Throws Brix::Error when a file cannot be opened or read; the message
// names a predecessor.
HistoryVerdict WalkHistoryFromBottom(const HistoryRequest& request, const StringSieve& sieve,
                                     const LineDecider& decide, LineSignal& signal,
                                     HistoryObserver& observer);
