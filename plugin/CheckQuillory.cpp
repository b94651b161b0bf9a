/*
 * Runs the check_quillory plugin. RunPlugin parses the options and answers help or version at
 * once; otherwise it runs Check on a detached thread and waits up to the time-out for its Report.
 * Check produces one LogOutcome for the unit's journal (when asked) and for each log, catching
 * exceptions inside each one. It folds these into the worst state, the printed text and one
 * metrics series per log, which Published then writes to the textfile when asked. The two threads
 * share only the Pending block, under its mutex. On a time-out, the waiting thread prints an
 * UNKNOWN report and ends the process without waiting for the scan.
 */
#include "plugin/CheckQuillory.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/Error.h"
#include "platform/Crt.h"
#include "plugin/JournalCheck.h"
#include "plugin/LineTally.h"
#include "plugin/PluginOptions.h"
#include "plugin/PluginReport.h"
#include "plugin/PrometheusText.h"
#include "tool/QuillorySanityCheck.h"
#include "tool/read/LogHistory.h"
#include "tool/read/Predecessors.h"
#include "tool/walk/LineMatch.h"

namespace {

constexpr const char* kHelp =
    "Checks a program's log from its last line upwards: CRITICAL when a line with an error\n"
    "string comes before any line with an ok string, WARNING when a line with a warning\n"
    "string does, OK when an ok string comes first or nothing matches, UNKNOWN when the\n"
    "check itself fails or takes too long.\n"
    "\n"
    "Usage:\n"
    "  check_quillory -f LOG [-f LOG]... -e STRING [-e STRING]... [-W STRING]...\n"
    "                 [-o STRING]... [-E|--warn-regex|-O PATTERN]... [-i] [-w COUNT]\n"
    "                 [-c COUNT] [-r COUNT [--rotated-dir=DIR]] [-a MINUTES]\n"
    "                 [--missing STATE] [--encoding NAME] [-t SECONDS] [-v]\n"
    "                 [--textfile FILE]\n"
    "  check_quillory -u UNIT [--journal-dir DIR] -e STRING [other options]...\n"
    "  check_quillory -h | -V\n"
    "\n"
    "Options:\n"
    " -h, --help\n"
    "    Print this help and exit.\n"
    " -V, --version\n"
    "    Print the version and exit.\n"
    " -f, --file=LOG\n"
    "    The log to check. $DAY, $MONTH, $YEAR2 and $YEAR4 in its name are replaced from\n"
    "    the local date. Several logs are each checked on their own, with the same\n"
    "    strings; the state is the worst of theirs.\n"
    " -e, --error=STRING\n"
    "    A string whose presence in a line means that the program failed; one or more.\n"
    " -W, --warn=STRING\n"
    "    A string whose presence in a line, met first, means WARNING. A line is judged by\n"
    "    its error strings first, then its warning strings, then its ok strings.\n"
    " -o, --ok=STRING\n"
    "    A string whose presence in a line means that the program was well from there on.\n"
    " -E, --error-regex=PATTERN\n"
    " --warn-regex=PATTERN\n"
    " -O, --ok-regex=PATTERN\n"
    "    A pattern (RE2's syntax, applied to one line) that stands beside the strings of\n"
    "    its kind; one that fails to compile is UNKNOWN with RE2's reason.\n"
    " -i, --ignore-case\n"
    "    Strings and patterns match whatever the case of their letters.\n"
    " -w, --warning=COUNT\n"
    " -c, --critical=COUNT\n"
    "    With either, count the lines with an error string up to the newest line with an\n"
    "    ok string (or the top): CRITICAL from -c of them, WARNING from -w, else OK, or\n"
    "    WARNING when a warning string was met. The count is in the performance data.\n"
    " -r, --rotated=COUNT\n"
    "    When the log holds no line with a search string, is empty or does not exist,\n"
    "    walk up to COUNT (1 to 1000) of its rotated files (LOG.1, LOG.2.gz, LOG-20261213,\n"
    "    the names of earlier days), newest first, until one decides. Of compressed ones\n"
    "    only .gz files can be read. A name that another log may bear too\n"
    "    (LOG's stem-2.ext) counts only when last written before LOG was created.\n"
    "    A missing log answered so is named first; give -a too.\n"
    " --rotated-dir=DIR\n"
    "    With -r, look for the rotated files in DIR as well (logrotate's olddir), where\n"
    "    every rotated name counts.\n"
    " -a, --max-age=MINUTES\n"
    "    CRITICAL when the log (or, when it is missing, its newest rotated file) was last\n"
    "    written more than MINUTES (1 to 5256000) ago, whatever its lines say.\n"
    " --missing=STATE\n"
    "    The state for a log that does not exist and has no rotated file, or for a unit\n"
    "    without entries: ok, warning, critical or unknown (default unknown).\n"
    " --encoding=NAME\n"
    "    How the log and its rotated files are read: auto (the default), 8bit or utf-16le.\n"
    "    A file that starts with the UTF-16LE mark FF FE is UTF-16LE with every NAME. auto\n"
    "    reads a file without the mark as UTF-16LE when its text looks so (most of its\n"
    "    characters one byte's value, each followed by a zero byte) and it starts with\n"
    "    zeros or a rotated file of it is UTF-16LE, as a copytruncate rotation leaves it;\n"
    "    8bit never does; utf-16le reads every file as UTF-16LE.\n"
    " -u, --unit=UNIT\n"
    "    Instead of a log, the systemd journal's entries of UNIT (UNIT.service when it\n"
    "    names no type) as journalctl -u shows them, systemd's own about it too, newest\n"
    "    first, each entry's message one line (Linux only).\n"
    " --journal-dir=DIR\n"
    "    Read the journal files in DIR instead of the system journal.\n"
    " -t, --timeout=SECONDS\n"
    "    UNKNOWN when no verdict is reached in this time, even while a read hangs\n"
    "    (default 10).\n"
    " -v, --verbose\n"
    "    Add the strings searched for to the output.\n"
    " --textfile=FILE\n"
    "    Also write the check's metrics to FILE in Prometheus' text format, for\n"
    "    node_exporter's textfile collector: a series for each log (or the unit) of\n"
    "    quillory_check_state (3 for UNKNOWN and a time-out too), quillory_lines_walked,\n"
    "    with -a quillory_log_age_seconds, with -w or -c quillory_error_lines, and\n"
    "    quillory_check_duration_seconds and quillory_check_timestamp_seconds. FILE is\n"
    "    replaced whole, by a rename, mode 0644 when new; a failure to write it leaves the\n"
    "    state as it is and is told at the end of the first line's text.\n"
    "\n"
    "Search strings are case-sensitive unless -i is given, may not be empty, and the next\n"
    "argument is taken as one, even when it begins with -. The output's first line gives the state, the\n"
    "deciding string, how far from the bottom it stands, the file it stands in and the\n"
    "deciding line; after \" | \" come the lines walked, the time taken, with -a the log's\n"
    "age, and with -w or -c the error lines counted. With several logs, it names those\n"
    "that are not OK, and a line for each log follows.\n";

// Of the deciding line, more than the report shows.
constexpr std::size_t kLineTextHeld = std::size_t{64} << 10;

// The metrics are listed in the same order as the outcomes: the unit first, then the logs as
// given.
struct Report {
    PluginState state;
    std::string text;
    std::vector<LogMetrics> metrics;
};

// A series for each log as given, or the unit, UNKNOWN until a check tells otherwise.
std::vector<LogMetrics> UnknownMetrics(const PluginOptions& options) {
    // This order matches the order of outcomes in Check, so entry i of each list describes the
    // same log.
    std::vector<LogMetrics> metrics;
    if (options.journal)
        metrics.push_back({"unit", options.unit});
    for (const std::string& file : options.files)
        metrics.push_back({"log", file});
    return metrics;
}

Report CommandLineFailure(const std::string& reason) {
    // A report with no file name and no metrics series.
    return {PluginState::Unknown, PluginReport({FailureOutcome("", reason)}, {}, false), {}};
}

// Knows which file of the history is being walked.
class FileTracker : public HistoryObserver {
  public:
    // The tracker starts as the log itself, and Walking replaces it with each older file as the
    // history walk reaches it.
    explicit FileTracker(std::string log) : current(std::move(log)) {}
    void Walking(const std::string& predecessor) override { current = predecessor; }
    std::string current;
};

// The walk of one log across its history; throws Brix::Error as quillory's scan does. `file` is
// left as the name that was walked, its date macros expanded.
LogOutcome WalkLog(const PluginOptions& options, std::string& file, const std::string& label) {
    HistoryRequest request;
    request.rotated = static_cast<std::size_t>(options.rotated);
    request.rotatedFolder = options.rotatedDir;
    // The date macros are expanded in place, so the caller's copy ends up holding the expanded
    // name. The earlier days' names are collected for the rotated search.
    ExpandDateMacros(file, request.earlierNames);
    request.log = file;
    // Minutes become seconds in long long; for example, 1440 minutes gives 86400.
    request.maxAge = options.maxAgeMinutes * 60LL;
    // The current time is taken only when a maximum age is set.
    if (request.maxAge > 0)
        request.now = _time64(nullptr);
    request.encoding = options.encoding;
    PluginVerdict verdict;
    verdict.counting = options.warningCount > 0 || options.criticalCount > 0;
    verdict.warningCount = options.warningCount;
    verdict.criticalCount = options.criticalCount;
    FileTracker tracker(request.log);
    std::string errorFile;
    // Kinds in the order a line is judged: error, warning, ok; as the plugin counts them.
    const LineDecider decide = DeciderOf(options);
    // The callback records the line's number and the file being walked at that moment, so
    // errorFile still names the file of the error line after the walk goes on into older files.
    LineTally tally(decide, verdict.counting, kLineTextHeld, [&](long long number) {
        verdict.errorLine = number;
        errorFile = tracker.current;
    });
    request.passed = &tally;
    LineSignal signal;
    // Each line the walk passes is judged by the tally, and the tally's answer goes back to the
    // walk.
    signal.connect(
        [&tally](const std::string* line, long long number) { return tally.Judge(line, number); });
    const StringSieve sieve(decide.Sieved());
    const auto start = std::chrono::steady_clock::now();
    // The timing covers the history walk only.
    const HistoryVerdict history = WalkHistoryFromBottom(request, sieve, decide, signal, tracker);
    verdict.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A missing log ends here with the state given by --missing, before any count is read.
    if (history.missing)
        return MissingOutcome(static_cast<PluginState>(options.missing), request.log);
    verdict.result = history.result;
    verdict.errors = tally.errors;
    verdict.warned = tally.warned;
    verdict.string = tally.string;
    verdict.pattern = tally.pattern;
    verdict.line = tally.line;
    verdict.lines = history.lines;
    verdict.empty = history.empty;
    // When counting finds errors but nothing decided, the file named is the file of the newest
    // error line; otherwise it is the file that the walk reports.
    verdict.file =
        verdict.counting && verdict.errors > 0 && history.result == 0 ? errorFile : history.file;
    verdict.files = history.files;
    verdict.logMissing = history.logMissing;
    verdict.stale = history.stale;
    if (request.maxAge > 0) {
        verdict.age = history.age;
        verdict.maxAgeMinutes = options.maxAgeMinutes;
    }
    return VerdictOutcome(verdict, request.log, label);
}

// The outcome for one log, never an exception.
LogOutcome CheckLog(const PluginOptions& options, const std::string& given,
                    const std::string& label) {
    // A copy is used so that a failure can name the file with its macros expanded, as far as
    // WalkLog got. An exception that is not a std::exception still escapes to main.
    std::string file = given;
    try {
        return WalkLog(options, file, label);
    } catch (const Brix::Error& error) {
        return FailureOutcome(file, error.GetText() + ".");
    } catch (const std::exception&) {
        return FailureOutcome(file, "The check could not be completed.");
    }
}

// The report of the whole check: each log on its own, with the same strings.
Report Check(const PluginOptions& options) {
    std::vector<LogOutcome> outcomes;
    // The journal's outcome comes first, matching the order of UnknownMetrics.
    if (options.journal)
        outcomes.push_back(CheckJournal(options));
    // The performance data of several logs is labelled by their names as given, which their
    // date macros keep from changing day by day.
    for (const std::string& file : options.files)
        outcomes.push_back(CheckLog(options, file, options.files.size() > 1 ? file : ""));
    std::vector<LogMetrics> metrics = UnknownMetrics(options);
    // The loop is bounded by both sizes, so a mismatch in length leaves the extra series UNKNOWN.
    for (std::size_t i = 0; i < metrics.size() && i < outcomes.size(); ++i) {
        metrics[i].state = outcomes[i].state;
        metrics[i].lines = outcomes[i].lines;
        metrics[i].age = outcomes[i].age;
        metrics[i].errors = outcomes[i].errors;
    }
    return {WorstOf(outcomes),
            PluginReport(outcomes, {options.errorStrings, options.warnStrings, options.okStrings},
                         options.verbose),
            metrics};
}

// With --textfile the metrics are written too. A failure to write them is no failure of the
// check: its state stays, and a sentence at the end of the first line's text tells it.
Report Published(const PluginOptions& options, Report report,
                 std::chrono::steady_clock::time_point start) {
    if (options.textfile.empty())
        return report;
    // The duration counts from just after option parsing, so it includes starting the thread and
    // waiting.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string why =
        WriteTextfile(options.textfile, PrometheusText(report.metrics, seconds, _time64(nullptr)));
    if (why.empty())
        return report;
    // end is the first " | " or line break, whichever comes earlier, or npos when neither is
    // present.
    const std::size_t end = std::min(report.text.find(" | "), report.text.find('\n'));
    // A text that already ends in a full stop gets no second one. The end > 0 check keeps end - 1
    // in range.
    const bool stop = end > 0 && end != std::string::npos && report.text[end - 1] == '.';
    // The min with the size turns npos into an append at the end. For example, "OK - found. |
    // lines=9" becomes "OK - found. The metrics could not be written to F: why. | lines=9".
    report.text.insert(std::min(end, report.text.size()),
                       std::string(stop ? "" : ".") + " The metrics could not be written to " +
                           Harmless(options.textfile, 300) + ": " + Harmless(why, 300) + ".");
    return report;
}

int Print(const Report& report) {
    std::fputs(report.text.c_str(), stdout);
    std::fflush(stdout);
    // The state's numeric value is the exit code.
    return static_cast<int>(report.state);
}

// What the scanning thread leaves for the one that waits, which may have stopped waiting.
struct Pending {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    // The report stays UNKNOWN until the scan stores its own.
    Report report{PluginState::Unknown, "", {}};
};

} // namespace

int RunPlugin() {
    PluginOptions options;
    try {
        options = ParsePluginOptions(__argc, __argv);
    } catch (const Brix::Error& error) {
        // A parsing failure is printed without Published, so no textfile is written.
        return Print(CommandLineFailure(error.GetText() + "; see check_quillory --help."));
    }
    // As the Monitoring Plugins do, help and the version are no check: UNKNOWN.
    if (options.help || options.version)
        return Print({PluginState::Unknown,
                      "check_quillory " + ProgramVersion() + "\n" + (options.help ? kHelp : ""),
                      {}});
    // The clock starts after parsing; Published measures the duration from here.
    const auto start = std::chrono::steady_clock::now();
    // The scan runs on a thread of its own, so that a read that hangs (a dead network file
    // system) cannot keep the engine from its answer; that thread is then left behind.
    const auto pending = std::make_shared<Pending>();
    try {
        // The options are copied into the thread, so the scan never refers to this function's
        // locals.
        std::thread([pending, options] {
            Report report = Check(options);
            const std::lock_guard<std::mutex> lock(pending->mutex);
            pending->report = std::move(report);
            pending->finished = true;
            pending->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // When no thread can be started, the check runs here with no time-out.
        return Print(Published(options, Check(options), start));
    }
    std::unique_lock<std::mutex> lock(pending->mutex);
    // The predicate covers a scan that finished before the wait began, and spurious wake-ups; the
    // lock is held while the report is copied.
    if (pending->done.wait_for(lock, std::chrono::seconds(options.timeout),
                               [&] { return pending->finished; }))
        return Print(Published(options, pending->report, start));
    // The metrics are this thread's own, so the file is written whatever the scan is doing.
    Report late = CommandLineFailure("No verdict within " + std::to_string(options.timeout) +
                                     (options.timeout == 1 ? " second" : " seconds") +
                                     ": the log could not be read in time.");
    // Every series is reset to UNKNOWN, so the textfile still names each log after a time-out.
    late.metrics = UnknownMetrics(options);
    Print(Published(options, late, start));
    // The scanning thread may hang in a read for good; nothing of this process may wait for it.
    std::_Exit(3);
}
