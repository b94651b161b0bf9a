/*
 * Parses the process's argument vector into a file name, search strings and history options, then
 * runs one check and turns its outcome into the process's return value. RunCheck drives the
 * sequence: parse, echo the search terms when verbose, and then either scan a unit's journal or
 * expand the date macros in the log name and hand a HistoryRequest to ScanHistoryFromBottom. Every
 * step that can throw Brix::Error is caught at that step, printed, and ends the run with -1. Date
 * expansion reads the clock once per call, so a name and the names it had on earlier days come
 * from the same instant.
 */
#include "tool/QuillorySanityCheck.h"

#include <cstdio>

#include "Contrib/FileVersion/FileVersion.h"
#include "base/Diagnostics.h"
#include "base/Error.h"
#include "tool/JournalScan.h"
#include "tool/LogScan.h"
#include "tool/UsageText.h"
#include "windows/Utils.h"

namespace {

// The value after the option at i, which i moves to; a missing one fails with `missing`.
const char* OptionValue(int& i, const char* missing) {
    // The option was the last argument, so there is no value to take; most parse failures first
    // report through ASSERT_FAILED and then throw.
    if (i + 1 == __argc) {
        ASSERT_FAILED("Invalid/unrecognized command line!");
        throw Brix::Error(missing, false, 0, 0);
    }
    return __argv[++i];
}

// A whole number from 1 to `most` after the option at i, which i moves to.
long CountValue(int& i, const char* option, long most) {
    // OptionValue has already moved i onto the value, so the caller's loop step skips past it.
    const std::string value =
        OptionValue(i, (std::string("Missing number after ") + option).c_str());
    long number = 0;
    // At most nine digits keeps the number below one billion, which fits a 32-bit long before the
    // range check runs.
    bool valid = !value.empty() && value.size() <= 9;
    // Leading zeros are accepted: "0005" gives 5. A non-digit stops the loop at the next test, so
    // the garbage it adds to number is never used.
    for (std::size_t i = 0; valid && i < value.size(); ++i) {
        valid = value[i] >= '0' && value[i] <= '9';
        number = number * 10 + (value[i] - '0');
    }
    // Zero is refused, so "-rotated 0" fails even though 0 is the default that leaves the look
    // out.
    if (!valid || number < 1 || number > most) {
        ASSERT_FAILED("Invalid/unrecognized command line!");
        throw Brix::Error(std::string("The number after ") + option +
                              " must be a whole number from 1 to " + std::to_string(most) +
                              ", not \"" + value + "\"",
                          false, 0, 0);
    }
    return number;
}

// The encoding named after the option at i, which i moves to.
LogEncoding EncodingValue(int& i) {
    const std::string value = OptionValue(i, "Missing encoding after -encoding");
    LogEncoding encoding = LogEncoding::Auto;
    // Whatever ParseLogEncoding refuses fails here; encoding keeps Auto only until the throw.
    if (!ParseLogEncoding(value, encoding)) {
        ASSERT_FAILED("Invalid/unrecognized command line!");
        throw Brix::Error("The encoding after -encoding must be auto, 8bit or utf-16le, not \"" +
                              value + "\"",
                          false, 0, 0);
    }
    return encoding;
}

// A unit's journal takes the place of the log, so the two cannot both be named.
void CheckJournalOptions(const std::string& fileName, const HistoryOptions& history) {
    // The checks run in order and the first that matches gives the message, so -unit with an empty
    // name is reported ahead of any clash with a log file name.
    const char* refusal = nullptr;
    if (history.journal && history.unit.empty())
        refusal = "The unit name after -unit is empty";
    else if (history.journal && !fileName.empty())
        refusal = "A log file and -unit cannot both be given";
    else if (!history.journal && !history.journalDir.empty())
        refusal = "-journaldir needs -unit";
    else if (history.journal && (history.rotated > 0 || history.maxAgeMinutes > 0))
        refusal = "-rotated and -maxage are for log files, not for -unit";
    else if (history.journal && history.encoding != LogEncoding::Auto)
        refusal = "-encoding is for log files, not for -unit";
    else if (!history.rotatedDir.empty() && history.rotated == 0)
        refusal = "-rotateddir needs -rotated";
    // No refusal means the combination can be used; the file-name and error-string checks follow
    // in ParseCommandLine.
    if (refusal == nullptr)
        return;
    ASSERT_FAILED("Invalid/unrecognized command line!");
    throw Brix::Error(refusal, false, 0, 0);
}

} // namespace

void ParseCommandLine(std::string& fileName, std::vector<std::string>& errorStrings,
                      std::vector<std::string>& okStrings, bool& verbose) {
    // History options are still parsed and checked against this throwaway copy, so -re counts as
    // an error pattern here too.
    HistoryOptions ignored;
    ParseCommandLine(fileName, errorStrings, okStrings, verbose, ignored);
}

void ParseCommandLine(std::string& fileName, std::vector<std::string>& errorStrings,
                      std::vector<std::string>& okStrings, bool& verbose, HistoryOptions& history) {
    // Three arguments after the program name, such as a file, -e and a string, is the shortest
    // usable line; this failure makes no ASSERT_FAILED report.
    if (__argc < 4)
        throw Brix::Error("Too few arguments", false, 0, 0);
    // -v only takes effect from where it stands, so unrecognized parameters before it are not
    // printed.
    for (int i = 1; i < __argc; ++i) {
        const char* token = __argv[i];
        // An empty argument lands here too and sets fileName to empty, so a later plain argument
        // can still become the file name.
        if (token[0] != '-') {
            if (fileName.empty()) {
                fileName = token;
                continue;
            }
            // A second file name is reported and falls through to the verbose note below instead
            // of replacing the first.
            ASSERT_FAILED("Already have a file name!");
        } else if (_stricmp(token, "-e") == 0) {
            errorStrings.emplace_back(OptionValue(i, "Missing error string"));
            continue;
        } else if (_stricmp(token, "-ok") == 0) {
            okStrings.emplace_back(OptionValue(i, "Missing ok string"));
            continue;
        } else if (_stricmp(token, "-v") == 0) {
            verbose = true;
            continue;
        } else if (_stricmp(token, "-rotated") == 0) {
            history.rotated = CountValue(i, "-rotated", 1000);
            continue;
        } else if (_stricmp(token, "-maxage") == 0) {
            history.maxAgeMinutes = CountValue(i, "-maxage", 5256000);
            continue;
        } else if (_stricmp(token, "-rotateddir") == 0) {
            history.rotatedDir = OptionValue(i, "Missing folder after -rotateddir");
            if (history.rotatedDir.empty()) {
                ASSERT_FAILED("Invalid/unrecognized command line!");
                throw Brix::Error("The folder after -rotateddir is empty", false, 0, 0);
            }
            continue;
        } else if (_stricmp(token, "-unit") == 0) {
            history.journal = true;
            history.unit = OptionValue(i, "Missing unit name after -unit");
            continue;
        } else if (_stricmp(token, "-journaldir") == 0) {
            history.journalDir = OptionValue(i, "Missing folder after -journaldir");
            continue;
        } else if (_stricmp(token, "-re") == 0) {
            history.patterns.errorPatterns.emplace_back(
                OptionValue(i, "Missing pattern after -re"));
            continue;
        } else if (_stricmp(token, "-okre") == 0) {
            history.patterns.okPatterns.emplace_back(OptionValue(i, "Missing pattern after -okre"));
            continue;
        } else if (_stricmp(token, "-i") == 0) {
            history.patterns.ignoreCase = true;
            continue;
        } else if (_stricmp(token, "-encoding") == 0) {
            history.encoding = EncodingValue(i);
            continue;
        } else {
            // An unknown option is not an error: it is reported and skipped, and its following
            // argument is then read as a token of its own.
            ASSERT_FAILED("Invalid/unrecognized command line!");
        }
        if (verbose)
            std::printf("Unrecognized parameter ignored: [%s].\n", token);
    }
    // Combination checks run before the file-name check, so -unit without a log name passes on to
    // the error-string check.
    CheckJournalOptions(fileName, history);
    if (fileName.empty() && !history.journal) {
        ASSERT_FAILED("No file name!");
        throw Brix::Error("No file name given", false, 0, 0);
    }
    // A regular-expression error pattern alone is enough; OK strings are never required.
    if (errorStrings.empty() && history.patterns.errorPatterns.empty()) {
        ASSERT_FAILED("No error string!");
        throw Brix::Error("No error string provided", false, 0, 0);
    }
}

namespace {

// Every macro is replaced from a single conversion of `now`; if local time cannot be formed it
// throws before any replacement, leaving the name unchanged.
void ExpandDateMacrosAt(std::string& fileName, __time64_t now) {
    const struct tm* localTime = _localtime64(&now);
    if (localTime == nullptr) {
        ASSERT_FAILED("Strange dates!");
        throw Brix::Error(
            "Internal error: Unable to formulate the current date to replace special strings",
            false, 0, 0);
    }
    const int day = localTime->tm_mday;
    const int month = localTime->tm_mon + 1;
    // The calendar record holds years up to 1900 more than an int does.
    const long long year = localTime->tm_year + 1900LL;
    // Sixteen bytes hold any year that a long long minus 2000 can reach.
    char number[16];
    std::snprintf(number, sizeof number, "%02d", day);
    // The replacements are case-sensitive, so $day and $Month stay as written.
    ReplaceAll(fileName, "$DAY", number);
    std::snprintf(number, sizeof number, "%02d", month);
    ReplaceAll(fileName, "$MONTH", number);
    // $YEAR2 is replaced before $YEAR4, so "$YEAR24" becomes "11" then "4" for 2011. The year
    // minus 2000 keeps at least two digits: 2009 gives "09", 2100 gives "100".
    std::snprintf(number, sizeof number, "%02lld", year - 2000);
    ReplaceAll(fileName, "$YEAR2", number);
    // %4lld pads a year below 1000 with blanks, not zeros.
    std::snprintf(number, sizeof number, "%4lld", year);
    ReplaceAll(fileName, "$YEAR4", number);
}

// Returns the name expanded for noon of each of the 31 days before `now`, yesterday first; the
// names are built from the unexpanded name, so this must run before the name itself is expanded.
std::vector<std::string> EarlierNamesAt(const std::string& fileName, __time64_t now) {
    // A month back: a log that is quiet on some days still finds its last day's file.
    constexpr int days = 31;
    std::vector<std::string> names;
    // A name without a macro has no earlier names, and the clock value is not converted.
    if (fileName.find('$') == std::string::npos)
        return names;
    const struct tm* localTime = _localtime64(&now);
    if (localTime == nullptr)
        return names;
    // From today's noon a whole number of days back is noon of that day, whatever daylight
    // saving time did in between.
    const __time64_t noon =
        now + (12 - localTime->tm_hour) * 3600LL - localTime->tm_min * 60LL - localTime->tm_sec;
    // If one day cannot be converted, the loop stops and keeps the days already gathered, so fewer
    // than 31 names can come back.
    for (int day = 1; day <= days; ++day) {
        std::string name = fileName;
        try {
            // Noon keeps a DST shift of one hour within the same calendar day: at 00:01 the noon
            // base is 12:00 today, and one day back gives 12:00 yesterday.
            ExpandDateMacrosAt(name, noon - day * 86400LL);
        } catch (const Brix::Error&) {
            break;
        }
        names.push_back(name);
    }
    return names;
}

} // namespace

// The clock is read only when the name holds a '$', so a fixed name never touches it.
void ExpandDateMacros(std::string& fileName, ClockReader readClock) {
    if (fileName.find('$') == std::string::npos)
        return;
    ExpandDateMacrosAt(fileName, readClock(nullptr));
}

std::vector<std::string> EarlierNames(const std::string& fileName, ClockReader readClock) {
    if (fileName.find('$') == std::string::npos)
        return {};
    return EarlierNamesAt(fileName, readClock(nullptr));
}

// The earlier names are computed before fileName is overwritten, because EarlierNamesAt needs the
// macros still in place; both use the same `now`.
void ExpandDateMacros(std::string& fileName, std::vector<std::string>& earlierNames,
                      ClockReader readClock) {
    if (fileName.find('$') == std::string::npos)
        return;
    const __time64_t now = readClock(nullptr);
    earlierNames = EarlierNamesAt(fileName, now);
    ExpandDateMacrosAt(fileName, now);
}

// Only a blank at both index 3 and index 4 is taken as the padded day, and the second is removed:
// "Jan  4 2020" becomes "Jan 4 2020".
std::string FormatBuildDate(const char* compilerDate) {
    std::string date = compilerDate;
    // The compiler pads a one-digit day with a blank: "Jan  4 2020".
    if (date.size() > 5 && date[3] == ' ' && date[4] == ' ')
        date.erase(4, 1);
    return date;
}

// Any failure to read the version block leaves "(unknown)"; only a block whose numbers cannot be
// parsed is also reported through ASSERT_FAILED.
std::string ProgramVersion() {
    std::string version = "(unknown)";
    CFileVersion reader;
    if (reader.Open()) {
        WORD numbers[4];
        if (CFileVersion::GetVersionNumbers(reader.GetFileVersion().c_str(), numbers[0], numbers[1],
                                            numbers[2], numbers[3])) {
            char text[32];
            std::snprintf(text, sizeof text, "%d.%d.%d.%d", numbers[0], numbers[1], numbers[2],
                          numbers[3]);
            version = text;
        } else {
            ASSERT_FAILED("CFileVersion::GetVersionNumbers() failed!");
        }
    }
    // Close is called whether or not Open succeeded.
    reader.Close();
    return version;
}

void PrintUsage() {
    // __DATE__ honours SOURCE_DATE_EPOCH, so reproducible builds show a fixed date.
    const std::string version = ProgramVersion() + " (" + FormatBuildDate(__DATE__) + ")";
    std::printf(kUsageText, version.c_str());
    // The closing block is passed as an argument, not as the format, so any '%' in it is printed
    // as it stands.
    std::printf("%s", kClosingBlock);
}

namespace {

// Prints the error's text with a full stop and a blank line; the verbose closing line always names
// -1, the value every caller then returns.
void PrintFailure(const Brix::Error& error, bool verbose) {
    std::printf("%s.\n\n", error.GetText().c_str());
    if (verbose)
        std::printf("Done. Return value is -1.\n");
}

void EchoList(const char* what, const std::vector<std::string>& texts) {
    // The count is cast to int to match %d.
    std::printf("Searching for %d %s:\n", static_cast<int>(texts.size()), what);
    for (const std::string& text : texts)
        std::printf("\t[%s]\n", text.c_str());
}

// An empty string stands in every line. It is taken as given, but a verbose run says so.
void WarnOfEmpty(const char* kind, const std::vector<std::string>& strings) {
    // Each list gives at most one warning however many empty strings it holds, and this runs only
    // on a verbose run.
    for (const std::string& text : strings)
        if (text.empty()) {
            std::printf("Warning: an empty %s string matches every line.\n", kind);
            return;
        }
}

// Patterns and -i are told only when given, so that a run without them reads as it always did.
void EchoSearchStrings(const std::vector<std::string>& errorStrings,
                       const std::vector<std::string>& okStrings, const PatternOptions& patterns) {
    EchoList("error string(s)", errorStrings);
    if (!patterns.errorPatterns.empty())
        EchoList("error pattern(s)", patterns.errorPatterns);
    if (okStrings.empty())
        std::printf("No OK strings.\n");
    else
        EchoList("OK string(s)", okStrings);
    if (!patterns.okPatterns.empty())
        EchoList("OK pattern(s)", patterns.okPatterns);
    if (patterns.ignoreCase)
        std::printf("Ignoring case.\n");
    WarnOfEmpty("error", errorStrings);
    WarnOfEmpty("OK", okStrings);
}

// ScanJournalFromNewest's thrown errors become -1 here; a result of 2 is reported and returned as
// 0, as RunCheck does for log files.
int RunJournalCheck(const HistoryOptions& history, const LineDecider& decide, bool verbose) {
    int result = 0;
    try {
        result = ScanJournalFromNewest({history.unit, history.journalDir}, decide, verbose);
    } catch (const Brix::Error& error) {
        PrintFailure(error, verbose);
        return -1;
    }
    if (result == 2)
        result = 0;
    if (verbose)
        std::printf("Done. Return value is %d.\n", result);
    return result;
}

} // namespace

int RunCheck() {
    std::string fileName;
    std::vector<std::string> errorStrings;
    std::vector<std::string> okStrings;
    bool verbose = false;
    HistoryOptions history;

    // A parse failure prints the message and then the usage screen; verbose is whatever the parser
    // had set before it threw.
    try {
        ParseCommandLine(fileName, errorStrings, okStrings, verbose, history);
    } catch (const Brix::Error& error) {
        std::printf("%s.\n\n", error.GetText().c_str());
        PrintUsage();
        if (verbose)
            std::printf("Done. Return value is -1.\n");
        return -1;
    }
    if (verbose)
        EchoSearchStrings(errorStrings, okStrings, history.patterns);
    // The journal branch never expands date macros; CheckJournalOptions has already refused a log
    // name alongside -unit.
    if (history.journal) {
        try {
            // The decider is built inside the try, so an error thrown while building it is printed
            // like a scan failure.
            return RunJournalCheck(history, DeciderFor(errorStrings, okStrings, history.patterns),
                                   verbose);
        } catch (const Brix::Error& error) {
            PrintFailure(error, verbose);
            return -1;
        }
    }

    HistoryRequest request;
    try {
        // One clock reading gives both today's name and the earlier days' names that the history
        // scan may fall back on.
        ExpandDateMacros(fileName, request.earlierNames);
    } catch (const Brix::Error& error) {
        PrintFailure(error, verbose);
        return -1;
    }
    if (verbose)
        std::printf("Using file name \"%s\".\n", fileName.c_str());

    // The message is built here from the expanded name and printed only if the verdict says the
    // log is missing.
    const Brix::Error missing("Unable to access file \"" + fileName + "\"", false, 0, 0);
    request.log = fileName;
    request.rotated = static_cast<std::size_t>(history.rotated);
    request.rotatedFolder = history.rotatedDir;
    // The most -maxage allows, 5256000 minutes, is 315360000 seconds, well inside a long long.
    request.maxAge = history.maxAgeMinutes * 60LL;
    // The current time is read only when an age limit is set; otherwise request.now keeps its
    // default.
    if (request.maxAge > 0)
        request.now = _time64(nullptr);
    request.encoding = history.encoding;
    HistoryVerdict verdict;
    try {
        verdict =
            ScanHistoryFromBottom(request, errorStrings, okStrings, verbose, history.patterns);
    } catch (const Brix::Error& error) {
        PrintFailure(error, verbose);
        return -1;
    }
    if (verdict.missing) {
        PrintFailure(missing, verbose);
        return -1;
    }
    // A stale log is reported here, but the return value still comes from verdict.result.
    if (verdict.stale)
        std::printf("File \"%s\" was last written %lld seconds ago, longer ago than the %ld "
                    "minute(s) that -maxage allows.\n",
                    verdict.file.c_str(), static_cast<long long>(verdict.age),
                    history.maxAgeMinutes);
    int result = verdict.result;
    // A scan result of 2 is returned as 0, matching the journal branch.
    if (result == 2)
        result = 0;
    if (verbose)
        std::printf("Done. Return value is %d.\n", result);
    return result;
}
