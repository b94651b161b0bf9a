/*
 * Turns the checks' verdicts into one plugin output. VerdictOutcome, FailureOutcome and
 * MissingOutcome each build a LogOutcome holding a state, a sentence and performance data for one
 * log. PluginReport joins them under the worst state, adds per-log lines when there are several,
 * adds the search terms when verbose, and caps the size. Every text from a file, a line or a term
 * goes through Harmless first, so it cannot break lines or the '|' that separates the data.
 */
#include "plugin/PluginReport.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::size_t kLineText = 200; // of the deciding line, a readable length
constexpr std::size_t kName = 300;     // of a file name or a search string
constexpr std::size_t kReason = 1000;  // of a failure's reason
// Capped cuts the whole report to this many bytes.
constexpr std::size_t kOutput = 8192;  // Nagios keeps 8 KiB of a plugin's output

const char* StateName(PluginState state) {
    switch (state) {
    case PluginState::Ok:
        return "OK";
    case PluginState::Warning:
        return "WARNING";
    case PluginState::Critical:
        return "CRITICAL";
    default:
        return "UNKNOWN";
    }
}

std::string Quoted(const std::string& text) {
    return "\"" + Harmless(text, kName) + "\"";
}

std::string Lines(long long count) {
    return std::to_string(count) + " line(s)";
}

} // namespace

// The lead byte sets the length: 0xF0 to 0xF4 gives 4 bytes, 0xC2 to 0xDF gives 2, and other leads
// from 0xE0 up give 3. The result is 0 for any other lead, for a sequence that runs past the end,
// or for a following byte that is not of the form 10xxxxxx.
std::size_t Utf8CharacterSize(const std::string& text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t size = lead >= 0xF0 && lead <= 0xF4  ? 4
                             : lead >= 0xE0                ? 3
                             : lead >= 0xC2 && lead < 0xE0 ? 2
                                                           : 0;
    if (size == 0 || at + size > text.size())
        return 0;
    for (std::size_t i = 1; i < size; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 0;
    return size;
}

namespace {

// Worse states sort higher.
int Rank(PluginState state) {
    switch (state) {
    case PluginState::Critical:
        return 3;
    case PluginState::Warning:
        return 2;
    case PluginState::Unknown:
        return 1;
    default:
        return 0;
    }
}

// Performance data labels may hold anything but '=' and "'", quoted.
std::string Label(const std::string& label, const char* what) {
    // An empty label gives the bare name, such as lines. A label "a=b" with lines gives 'a_b
    // lines'.
    if (label.empty())
        return what;
    std::string quoted = "'";
    for (const char c : Harmless(label, kName))
        quoted += c == '=' || c == '\'' ? '_' : c;
    return quoted + " " + what + "'";
}

std::string Told(const PluginVerdict& verdict, const std::string& file) {
    const std::string log = Harmless(file, kName);
    const std::string decider = Harmless(verdict.file.empty() ? file : verdict.file, kName);
    // With a missing log and 2 rotated files this reads "app.log's 2 rotated file(s) (app.log does
    // not exist)". With 3 files present it reads " and 2 rotated file(s)".
    const std::string rotated =
        verdict.logMissing ? "'s " + std::to_string(verdict.files) + " rotated file(s) (" + log +
                                 " does not exist)"
        : verdict.files > 1 ? " and " + std::to_string(verdict.files - 1) + " rotated file(s)"
                            : "";
    if (verdict.stale)
        return decider + " was last written " + std::to_string(verdict.age) +
               " seconds ago, more than the " + std::to_string(verdict.maxAgeMinutes) +
               " minute(s) allowed";
    if (verdict.empty)
        return log + rotated + (verdict.files > 1 || verdict.logMissing ? " are" : " is") +
               " empty";
    // With counting, a result of 2 means the walk stopped at an ok line, so the count covers only
    // the lines below it. Otherwise the count covers the whole walk.
    if (verdict.counting) {
        const std::string where = verdict.result == 2
                                      ? "below the newest ok string, " + Lines(verdict.lines) +
                                            " from the bottom of " + decider
                                      : "in " + Lines(verdict.lines) + " of " + log + rotated;
        std::string text = std::to_string(verdict.errors) + " error line(s) " + where;
        if (verdict.errors > 0)
            text += "; the newest, with " + std::string(verdict.pattern ? "pattern " : "") +
                    Quoted(verdict.string) + ", " + Lines(verdict.errorLine) +
                    " from the bottom: [" + Harmless(verdict.line, kLineText) + "]";
        if (verdict.warned)
            text += "; a warning string was found";
        return text;
    }
    if (verdict.result == 0)
        return "no error or ok string in " + Lines(verdict.lines) + " of " + log + rotated;
    const char* kind = verdict.result == 1 ? "error" : verdict.result == 3 ? "warning" : "ok";
    return std::string(kind) + (verdict.pattern ? " pattern " : " string ") +
           Quoted(verdict.string) + " found " + Lines(verdict.lines) + " from the bottom of " +
           decider + ": [" + Harmless(verdict.line, kLineText) + "]";
}

// Where the log is gone, a verdict from its rotated files says so first.
std::string Text(const PluginVerdict& verdict, const std::string& file) {
    const std::string text = Told(verdict, file);
    // These branches of Told already include `rotated`, which says the log is gone. Only the stale
    // and found-string sentences need the prefix.
    const bool said =
        !verdict.stale && (verdict.empty || (verdict.counting && verdict.result != 2) ||
                           (!verdict.counting && verdict.result == 0));
    if (!verdict.logMissing || said)
        return text;
    return Harmless(file, kName) + " does not exist; " + text;
}

std::string Data(const PluginVerdict& verdict, const std::string& label) {
    char figures[64];
    // Gives a form such as 'lines'=120;;;0, with no warning or critical threshold and a minimum of
    // 0.
    std::snprintf(figures, sizeof figures, "=%lld;;;0 ", verdict.lines);
    std::string data = Label(label, "lines") + figures;
    std::snprintf(figures, sizeof figures, "=%.6fs;;;0", verdict.seconds);
    data += Label(label, "time") + figures;
    // The age's critical threshold is maxAgeMinutes in seconds, so 5 minutes gives 300.
    if (verdict.age >= 0)
        data += " " + Label(label, "age") + "=" + std::to_string(verdict.age) + "s;;" +
                std::to_string(verdict.maxAgeMinutes * 60) + ";0";
    if (verdict.counting) {
        // A threshold of 0 means it was not given, so its field is left empty.
        const auto threshold = [](long count) { return count > 0 ? std::to_string(count) : ""; };
        data += " " + Label(label, "errors") + "=" + std::to_string(verdict.errors) + ";" +
                threshold(verdict.warningCount) + ";" + threshold(verdict.criticalCount) + ";0";
    }
    return data;
}

// The output cut to the engine's limit at a character's start, with its line end kept.
std::string Capped(std::string report) {
    if (report.size() <= kOutput)
        return report;
    // Keeps 4 bytes for "...\n". If the cut lands on a UTF-8 continuation byte, it steps back up
    // to 3 bytes to the start of that character.
    std::size_t end = kOutput - 4;
    for (int back = 0; back < 3 && (static_cast<unsigned char>(report[end]) & 0xC0) == 0x80; ++back)
        --end;
    return report.substr(0, end) + "...\n";
}

} // namespace

// Control bytes, DEL, '|' and bytes that start no valid UTF-8 sequence become \xNN, one byte each.
// When the next piece would go past `limit`, the text stops there and "..." is added, so the
// result can be up to 3 bytes over `limit`.
std::string Harmless(const std::string& text, std::size_t limit) {
    std::string harmless;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t size = byte >= 0x80 ? Utf8CharacterSize(text, i) : 1;
        std::string piece;
        if (size == 0 || byte < 0x20 || byte == 0x7F || byte == '|') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            piece = escaped;
            size = 1;
        } else {
            piece = text.substr(i, size);
        }
        if (harmless.size() + piece.size() > limit)
            return harmless + "...";
        harmless += piece;
        i += size;
    }
    return harmless;
}

PluginState StateOf(const PluginVerdict& verdict) {
    // Staleness is tested first, so it is critical whatever the lines found. With counting, the
    // critical threshold is tested before the warning one.
    if (verdict.stale)
        return PluginState::Critical;
    if (verdict.counting) {
        if (verdict.criticalCount > 0 && verdict.errors >= verdict.criticalCount)
            return PluginState::Critical;
        if (verdict.warningCount > 0 && verdict.errors >= verdict.warningCount)
            return PluginState::Warning;
        return verdict.warned ? PluginState::Warning : PluginState::Ok;
    }
    return verdict.result == 1   ? PluginState::Critical
           : verdict.result == 3 ? PluginState::Warning
                                 : PluginState::Ok;
}

LogOutcome VerdictOutcome(const PluginVerdict& verdict, const std::string& file,
                          const std::string& label) {
    return {StateOf(verdict),
            Harmless(file, kName),
            Text(verdict, file),
            Data(verdict, label),
            verdict.lines,
            verdict.age,
            verdict.counting ? verdict.errors : -1};
}

LogOutcome FailureOutcome(const std::string& file, const std::string& reason) {
    const std::string why = Harmless(reason, kReason);
    const std::string log = Harmless(file, kName);
    // Without a file name, the reason is given alone.
    return {PluginState::Unknown, log, file.empty() ? why : log + ": " + why, ""};
}

LogOutcome MissingOutcome(PluginState state, const std::string& file) {
    const std::string log = Harmless(file, kName);
    // UNKNOWN, the default, is a failure, in quillory's words.
    if (state == PluginState::Unknown)
        return {state, log, "Unable to access file \"" + log + "\".", ""};
    return {state, log, log + " does not exist", ""};
}

// An empty list gives Ok.
PluginState WorstOf(const std::vector<LogOutcome>& outcomes) {
    PluginState worst = PluginState::Ok;
    for (const LogOutcome& outcome : outcomes)
        if (Rank(outcome.state) > Rank(worst))
            worst = outcome.state;
    return worst;
}

std::string PluginReport(const std::vector<LogOutcome>& outcomes,
                         const std::vector<std::vector<std::string>>& stringLists, bool verbose) {
    const PluginState worst = WorstOf(outcomes);
    std::string report = std::string("QUILLORY ") + StateName(worst) + " - ";
    std::string data;
    // A single log's sentence becomes the summary line. Several logs get a count on that line,
    // then one line per log after the data.
    if (outcomes.size() == 1) {
        report += outcomes[0].text;
        data = outcomes[0].data;
    } else {
        std::string notOk;
        std::size_t bad = 0;
        for (const LogOutcome& outcome : outcomes) {
            if (outcome.state != PluginState::Ok)
                notOk += std::string(bad++ == 0 ? ": " : ", ") + outcome.log + " (" +
                         StateName(outcome.state) + ")";
            if (!outcome.data.empty())
                data += (data.empty() ? "" : " ") + outcome.data;
        }
        const std::string of = std::to_string(outcomes.size());
        report += bad == 0 ? "all " + of + " logs OK"
                           : std::to_string(bad) + " of " + of + " logs not OK" + notOk;
    }
    if (!data.empty())
        report += " | " + data;
    report += "\n";
    if (outcomes.size() > 1)
        for (const LogOutcome& outcome : outcomes)
            report += std::string(StateName(outcome.state)) + ": " + outcome.text + "\n";
    if (verbose) {
        static const char* const names[] = {"error strings:", "warning strings:", "ok strings:"};
        for (std::size_t i = 0; i < stringLists.size() && i < 3; ++i) {
            // An empty warning list is skipped, but error and ok lists are printed even when
            // empty.
            if (i == 1 && stringLists[i].empty())
                continue;
            report += names[i];
            for (const std::string& string : stringLists[i])
                report += " " + Quoted(string);
            report += "\n";
        }
    }
    return Capped(report);
}
