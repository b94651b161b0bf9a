/*
 * Judges a walk's lines one at a time. Without counting, the first line with any verdict decides
 * and is kept. With counting, error and warning lines are tallied and walked past until an ok
 * line, and only the first error line met is kept. Passed adds whole runs of lines that never
 * reach Judge.
 */
#include "plugin/LineTally.h"

#include <utility>

#include "plugin/PluginOptions.h"
#include "tool/walk/LineText.h"

LineTally::LineTally(const LineDecider& decide, bool counting, std::size_t held,
                     std::function<void(long long)> newestError)
    : decide(decide), counting(counting), held(held), newestError(std::move(newestError)) {}

int LineTally::Judge(const std::string* text, long long number) {
    const LineVerdict decided = decide.Decide(*text);
    const int result = PluginResultOf(decided);
    if (result == 0)
        return 0;
    if (GoesOn(decided)) {
        warned = warned || result == 3;
        // The post-increment is zero only for the first error line, so that line alone is kept and
        // reported; later ones are only counted.
        if (result == 1 && errors++ == 0) {
            Keep(decided, *text);
            if (newestError)
                newestError(number);
        }
        return 0;
    }
    // With counting, an ok line returns 2 here without Keep, so the kept text stays the error
    // line's.
    if (!counting)
        Keep(decided, *text);
    return result;
}

bool LineTally::GoesOn(const LineVerdict& verdict) const {
    const int result = PluginResultOf(verdict);
    return counting && result != 0 && result != 2;
}

void LineTally::Passed(const LineVerdict& verdict, long long lines) {
    const int result = PluginResultOf(verdict);
    if (result == 1)
        errors += lines;
    warned = warned || result == 3;
}

void LineTally::Keep(const LineVerdict& decided, const std::string& text) {
    string = *decided.string;
    pattern = decide.ByPattern(decided);
    // A UTF-16LE log's mark is no text of its top line.
    static const std::string kMark = "\xEF\xBB\xBF";
    // Reads the mark's length past `held`, so a line that loses a leading mark still keeps `held`
    // bytes.
    line = TextOfLine(text, held + kMark.size());
    if (line.compare(0, kMark.size(), kMark) == 0)
        line.erase(0, kMark.size());
    if (line.size() > held)
        line.resize(held);
    // Only a line shorter than `held` loses a trailing CR, since a cut line's last byte is not its
    // end.
    if (line.size() < held && !line.empty() && line.back() == '\r')
        line.pop_back();
}
