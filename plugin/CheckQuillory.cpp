#include "plugin/CheckQuillory.h"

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
#include "plugin/PluginOptions.h"
#include "plugin/PluginReport.h"
#include "tool/walk/LineMatch.h"
#include "tool/walk/LineText.h"
#include "tool/read/LogHistory.h"
#include "tool/QuillorySanityCheck.h"

namespace {

constexpr const char* kHelp =
    "Checks a program's log from its last line upwards: CRITICAL when a line with an error\n"
    "string comes before any line with an ok string, OK when an ok string comes first or\n"
    "nothing matches, UNKNOWN when the check itself fails or takes too long.\n"
    "\n"
    "Usage:\n"
    "  check_quillory -f LOG -e STRING [-e STRING]... [-o STRING]... [-r COUNT]\n"
    "                 [-a MINUTES] [--missing STATE] [-t SECONDS] [-v]\n"
    "  check_quillory -h | -V\n"
    "\n"
    "Options:\n"
    " -h, --help\n"
    "    Print this help and exit.\n"
    " -V, --version\n"
    "    Print the version and exit.\n"
    " -f, --file=LOG\n"
    "    The log to check. $DAY, $MONTH, $YEAR2 and $YEAR4 in its name are replaced from\n"
    "    the local date.\n"
    " -e, --error=STRING\n"
    "    A string whose presence in a line means that the program failed; one or more.\n"
    " -o, --ok=STRING\n"
    "    A string whose presence in a line means that the program was well from there on.\n"
    " -r, --rotated=COUNT\n"
    "    When the log holds no line with a search string, is empty or does not exist,\n"
    "    walk up to COUNT (1 to 1000) of its rotated files (LOG.1, LOG.2.gz, LOG-20261213,\n"
    "    the names of earlier days), newest first, until one decides. Of compressed ones\n"
    "    only .gz files can be read.\n"
    " -a, --max-age=MINUTES\n"
    "    CRITICAL when the log (or, when it is missing, its newest rotated file) was last\n"
    "    written more than MINUTES (1 to 5256000) ago, whatever its lines say.\n"
    " --missing=STATE\n"
    "    The state for a log that does not exist and has no rotated file: ok, warning,\n"
    "    critical or unknown (default unknown).\n"
    " -t, --timeout=SECONDS\n"
    "    UNKNOWN when no verdict is reached in this time, even while a read hangs\n"
    "    (default 10).\n"
    " -v, --verbose\n"
    "    Add the strings searched for to the output.\n"
    "\n"
    "Search strings are case-sensitive and the next argument is taken as one, even when it\n"
    "begins with -. The output's first line gives the state, the deciding string, how far\n"
    "from the bottom it stands, the file it stands in and the deciding line; after \" | \"\n"
    "come the lines walked, the time taken and, with -a, the log's age.\n";

// Of the deciding line, more than the report shows.
constexpr std::size_t kLineTextHeld = std::size_t{64} << 10;

struct Report {
    PluginState state;
    std::string text;
};

Report Failure(const std::string& reason) {
    return {PluginState::Unknown, FailureReport(reason)};
}

Report Missing(const PluginOptions& options) {
    const auto state = static_cast<PluginState>(options.missing);
    if (state == PluginState::Unknown)
        throw Brix::Error("Unable to access file \"" + options.file + "\"", false, 0, 0);
    return {state, MissingReport(state, options.file)};
}

// The walk across the log's history and its report; throws Brix::Error as quillory's scan does.
Report Walk(const PluginOptions& options) {
    HistoryRequest request;
    request.log = options.file;
    request.rotated = static_cast<std::size_t>(options.rotated);
    request.earlierNames = options.earlierNames;
    request.maxAge = options.maxAgeMinutes * 60LL;
    if (request.maxAge > 0)
        request.now = _time64(nullptr);
    PluginVerdict verdict;
    LineSignal signal;
    signal.connect([&](const std::string* line, long long) {
        const LineVerdict decided = DecideLine(*line, options.errorStrings, options.okStrings);
        if (decided.result != 0) {
            verdict.string = *decided.string;
            verdict.line = TextOfLine(*line, kLineTextHeld);
        }
        return decided.result;
    });
    const LineDecider decide(options.errorStrings, options.okStrings);
    const StringSieve sieve(options.errorStrings, options.okStrings);
    HistoryObserver quiet;
    const auto start = std::chrono::steady_clock::now();
    const HistoryVerdict history = WalkHistoryFromBottom(request, sieve, decide, signal, quiet);
    verdict.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (history.missing)
        return Missing(options);
    verdict.result = history.result;
    verdict.lines = history.lines;
    verdict.empty = history.empty;
    verdict.file = history.file;
    verdict.files = history.files;
    verdict.logMissing = history.logMissing;
    verdict.stale = history.stale;
    if (request.maxAge > 0) {
        verdict.age = history.age;
        verdict.maxAgeMinutes = options.maxAgeMinutes;
    }
    return {StateOf(verdict), VerdictReport(verdict, options.file, options.errorStrings,
                                            options.okStrings, options.verbose)};
}

// The report of a check, never an exception.
Report Check(const PluginOptions& options) {
    try {
        return Walk(options);
    } catch (const Brix::Error& error) {
        return Failure(error.GetText() + ".");
    } catch (const std::exception&) {
        return Failure("The check could not be completed.");
    }
}

int Print(const Report& report) {
    std::fputs(report.text.c_str(), stdout);
    std::fflush(stdout);
    return static_cast<int>(report.state);
}

// What the scanning thread leaves for the one that waits, which may have stopped waiting.
struct Pending {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    Report report{PluginState::Unknown, ""};
};

} // namespace

int RunPlugin() {
    PluginOptions options;
    try {
        options = ParsePluginOptions(__argc, __argv);
        if (!options.help && !options.version) {
            if (options.rotated > 0)
                options.earlierNames = EarlierNames(options.file);
            ExpandDateMacros(options.file);
        }
    } catch (const Brix::Error& error) {
        return Print(Failure(error.GetText() + "; see check_quillory --help."));
    }
    // As the Monitoring Plugins do, help and the version are no check: UNKNOWN.
    if (options.help || options.version)
        return Print({PluginState::Unknown, "check_quillory " + ProgramVersion() + "\n" +
                                                (options.help ? kHelp : "")});
    // The scan runs on a thread of its own, so that a read that hangs (a dead network file
    // system) cannot keep the engine from its answer; that thread is then left behind.
    const auto pending = std::make_shared<Pending>();
    try {
        std::thread([pending, options] {
            Report report = Check(options);
            const std::lock_guard<std::mutex> lock(pending->mutex);
            pending->report = std::move(report);
            pending->finished = true;
            pending->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return Print(Check(options));
    }
    std::unique_lock<std::mutex> lock(pending->mutex);
    if (pending->done.wait_for(lock, std::chrono::seconds(options.timeout),
                               [&] { return pending->finished; }))
        return Print(pending->report);
    Print(Failure("No verdict within " + std::to_string(options.timeout) +
                  " seconds: the log could not be read in time."));
    // The scanning thread may hang in a read for good; nothing of this process may wait for it.
    std::_Exit(3);
}
