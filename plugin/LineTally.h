#pragma once
// The plugin's deciding slot, for a log and a journal alike: it keeps the deciding line or, with
// count thresholds, goes on past error and warning lines up to the newest ok line, counting the
// error lines and keeping the newest of them.

#include <cstddef>
#include <functional>
#include <string>

#include "tool/read/GzipLog.h"
#include "tool/walk/LineMatch.h"

class LineTally : public PassedLines {
  public:
    // Keeps the first `held` bytes of a line's text. `newestError` learns the number that the
    // walk gives the newest error line, when counting.
    LineTally(const LineDecider& decide, bool counting, std::size_t held,
              std::function<void(long long)> newestError = {});

    // The plugin's result for the line: 1 error, 3 warning, 2 ok, 0 none or counted.
    int Judge(const std::string* line, long long number);

    // When counting, error and warning lines are gone on past.
    bool GoesOn(const LineVerdict& verdict) const override;
    void Passed(const LineVerdict& verdict, long long lines) override;

    long long errors = 0; // the error lines walked, when counting
    bool warned = false;  // a warning line was walked, when counting
    std::string string;   // the deciding string or pattern, or the newest error line's
    bool pattern = false; // it is a pattern
    std::string line;     // that line's text, without a leading mark or a CR LF's CR

  private:
    void Keep(const LineVerdict& decided, const std::string& text);

    const LineDecider& decide;
    const bool counting;
    const std::size_t held;
    const std::function<void(long long)> newestError;
};
