/*
 * Checks a systemd unit's journal in place of a log. WalkJournal walks the entries newest first
 * through the same LineTally that logs use, then turns the walk's verdict into a LogOutcome with
 * state, text and performance data. CheckJournal wraps it so that no exception escapes.
 * NewestErrorTime records the time of each flagged entry, so the tally's callback can take the
 * time of the newest error entry.
 */
#include "plugin/JournalCheck.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <utility>

#include "base/Error.h"
#include "plugin/LineTally.h"
#include "tool/read/JournalWalk.h"

namespace {

constexpr std::size_t kEntryText = 200;
constexpr std::size_t kUnitName = 300;

// Gives "1 entry" for one and, for example, "3 entries" otherwise.
std::string EntryCount(long long count) {
    return std::to_string(count) + " entr" + (count == 1 ? "y" : "ies");
}

// Keeps the time of the newest error entry while the counting walk goes past it.
class NewestErrorTime : public JournalObserver {
  public:
    // Overwritten by each flagged entry, so it holds the time of the one flagged last.
    void Flagged(long long, std::uint64_t time) override { last = time; }
    std::uint64_t last = 0;
};

struct JournalFound {
    int result = 0;     // 1 error, 3 warning, 2 ok, 0 none
    std::string string; // the deciding one, or with counting the newest error entry's
    std::string line;
    long long entry = 0;
    std::uint64_t time = 0;
    long long errors = 0;
    bool warned = false;
};

std::string DecidingEntryText(const JournalFound& found) {
    return "entry " + std::to_string(found.entry) + " from the newest, of " +
           FormatJournalTime(found.time) + ": [" + Harmless(found.line, kEntryText) + "]";
}

LogOutcome WalkJournal(const PluginOptions& options) {
    const bool counting = options.warningCount > 0 || options.criticalCount > 0;
    // Kinds in the order a line is judged: error, warning, ok; as the plugin counts them.
    const LineDecider decide = DeciderOf(options);
    JournalFound found;
    NewestErrorTime times;
    // The tally holds up to 800 characters of an entry, four times what the report shows. Its
    // callback takes the entry number and the time of the last flagged entry.
    LineTally tally(decide, counting, kEntryText * 4, [&](long long entry) {
        found.entry = entry;
        found.time = times.last;
    });
    LineSignal signal;
    signal.connect(
        [&tally](const std::string* line, long long entry) { return tally.Judge(line, entry); });
    const auto start = std::chrono::steady_clock::now();
    const JournalVerdict verdict =
        WalkJournalFromNewest({options.unit, options.journalDir}, decide, signal, times);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    found.result = verdict.result;
    found.string = tally.string;
    found.line = tally.line;
    found.errors = tally.errors;
    found.warned = tally.warned;
    // Without counting, the deciding entry and its time come from the walk's own verdict.
    if (!counting) {
        found.entry = verdict.entries;
        found.time = verdict.time;
    }
    const std::string unit = "unit " + Harmless(verdict.unit, kUnitName);
    // A unit without entries is as a log that does not exist: --missing tells its state.
    if (verdict.empty) {
        // With --missing unknown, the outcome is a failure carrying the walk's explanation; any
        // other state reports the unit as having no entries.
        const auto state = static_cast<PluginState>(options.missing);
        if (state == PluginState::Unknown)
            return FailureOutcome("", NoEntriesText({options.unit, options.journalDir}) + ".");
        return {state, unit, unit + " has no entries", ""};
    }
    // Result 1 maps to CRITICAL and 3 to WARNING; both 2 (ok) and 0 (nothing matched) map to OK.
    PluginState state = found.result == 1   ? PluginState::Critical
                        : found.result == 3 ? PluginState::Warning
                                            : PluginState::Ok;
    std::string text;
    if (counting) {
        // The thresholds override the result, the critical one checked first. For example, with -w
        // 2 -c 5, three errors give WARNING and five give CRITICAL. Zero errors with a warning
        // string met also give WARNING.
        state = options.criticalCount > 0 && found.errors >= options.criticalCount
                    ? PluginState::Critical
                : options.warningCount > 0 && found.errors >= options.warningCount
                    ? PluginState::Warning
                : found.warned ? PluginState::Warning
                               : PluginState::Ok;
        text = std::to_string(found.errors) + " error entr" + (found.errors == 1 ? "y" : "ies") +
               (found.result == 2 ? " below the newest ok string, " + EntryCount(verdict.entries) +
                                        " from the newest of " + unit
                                  : " in " + EntryCount(verdict.entries) + " of " + unit);
        if (found.errors > 0)
            text += "; the newest, with \"" + Harmless(found.string, kUnitName) + "\", " +
                    DecidingEntryText(found);
        if (found.warned)
            text += "; a warning string was found";
    } else if (found.result == 0) {
        text = "no error or ok string in " + EntryCount(verdict.entries) + " of " + unit;
    } else {
        const char* kind = found.result == 1 ? "error" : found.result == 3 ? "warning" : "ok";
        text = std::string(kind) + " string \"" + Harmless(found.string, kUnitName) +
               "\" found in " + unit + ", " + DecidingEntryText(found);
    }
    char figures[96];
    std::snprintf(figures, sizeof figures, "entries=%lld;;;0 time=%.6fs;;;0", verdict.entries,
                  seconds);
    std::string data = figures;
    if (counting) {
        // A zero threshold is left empty; for example, 3 errors with only -c 5 give
        // "errors=3;;5;0".
        const auto threshold = [](long count) { return count > 0 ? std::to_string(count) : ""; };
        data += " errors=" + std::to_string(found.errors) + ";" + threshold(options.warningCount) +
                ";" + threshold(options.criticalCount) + ";0";
    }
    // The entry count is passed, then -1, then the error count, or -1 without counting.
    return {state, unit, text, data, verdict.entries, -1, counting ? found.errors : -1};
}

} // namespace

LogOutcome CheckJournal(const PluginOptions& options) {
    // The unit's name is computed before the walk, for the generic failure; a Brix::Error is
    // reported with no name.
    const std::string name = "unit " + JournalUnitName(options.unit);
    try {
        return WalkJournal(options);
    } catch (const Brix::Error& error) {
        return FailureOutcome("", error.GetText() + ".");
    } catch (const std::exception&) {
        return FailureOutcome(name, "The check could not be completed.");
    }
}
