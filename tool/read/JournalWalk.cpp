/*
 * Walks a systemd unit's journal through sd_journal from the newest entry back, judging each
 * entry's MESSAGE with LineDecider. Entries that decide anything are emitted through LineSignal
 * until a slot returns non-zero. Before the walk the journal is opened, its files' total size is
 * taken, the unit's matches are added and it is seeked to the tail. JournalHandle closes it on
 * every return and throw. libsystemd failures become Brix::Error sentences naming the journal,
 * with their own sentence for refused rights; the file also maps unit names as journalctl -u does
 * and formats entry times.
 */
#include "tool/read/JournalWalk.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/Error.h"
#include "platform/Crt.h"
#include "platform/Journal.h"

namespace {

// The types a unit name may end in after its last dot. Any other ending, or none, gets ".service"
// appended.
constexpr const char* kUnitTypes[] = {"service", "socket", "device", "mount", "automount", "swap",
                                      "target",  "path",   "timer",  "slice", "scope"};

[[noreturn]] void FailJournal(const std::string& sentence) {
    throw Brix::Error(sentence, false, 0, 0);
}

std::string JournalPlace(const JournalRequest& request) {
    return request.directory.empty() ? "the system journal"
                                     : "the journal in \"" + request.directory + "\"";
}

// libsystemd returns negated errno values, so the code is negated again for strerror.
[[noreturn]] void FailJournalCall(const JournalRequest& request, const char* doing, int code) {
    if (code == -EACCES || code == -EPERM)
        FailJournal("No right to read " + JournalPlace(request) +
                    ": run the check as root or as a member of the systemd-journal or adm group");
    FailJournal(std::string("Unable to ") + doing + " " + JournalPlace(request) + ": " +
                std::strerror(-code));
}

struct JournalCloser {
    // Lets JournalHandle close the journal on every exit after a successful open, thrown ones
    // included.
    void operator()(sd_journal* journal) const { sd_journal_close(journal); }
};
using JournalHandle = std::unique_ptr<sd_journal, JournalCloser>;

// Entries whose data a crash left damaged are passed over, as the journal's own readers do.
bool IsDamagedEntry(int code) {
    return code == -EBADMSG || code == -EADDRNOTAVAIL || code == -EPROTONOSUPPORT;
}

std::uint64_t JournalSize(const JournalRequest& request, sd_journal* journal) {
    std::uint64_t size = 0;
    if (const int code = sd_journal_get_usage(journal, &size); code < 0)
        FailJournalCall(request, "read", code);
    return size;
}

// A file whose entries cannot be walked through is left out of the journal without a word, which
// hides its older entries, or all of them: only the files' total size, which otherwise only
// grows, tells.
void CheckNoFileDropped(const JournalRequest& request, sd_journal* journal, std::uint64_t size) {
    // Compared with the size taken right after opening. Shrinking is reported as a bad message,
    // since a dropped file is a damaged journal.
    if (JournalSize(request, journal) < size)
        FailJournalCall(request, "read", -EBADMSG);
}

// What journalctl -u shows of a unit: its own entries, its core dumps, what systemd (PID 1) says
// about it, and what privileged services say about it; for a slice, its units' entries too.
// Matches on one field are alternatives, on different fields all hold, and each group is one
// alternative of the whole.
int AddUnitMatches(sd_journal* journal, const std::string& unit) {
    // The matches of each group must all hold, and the groups are alternatives to one another.
    std::vector<std::vector<std::string>> groups = {
        {"_SYSTEMD_UNIT=" + unit},
        {"MESSAGE_ID=fc2e22bc6ee647b6b90729ab34a250b1", "_UID=0", "COREDUMP_UNIT=" + unit},
        {"_PID=1", "UNIT=" + unit},
        {"_UID=0", "OBJECT_SYSTEMD_UNIT=" + unit},
    };
    const std::string slice = ".slice";
    // A name must be longer than ".slice", so ".slice" itself adds no slice group.
    if (unit.size() > slice.size() &&
        unit.compare(unit.size() - slice.size(), slice.size(), slice) == 0)
        groups.push_back({"_SYSTEMD_SLICE=" + unit});
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // The first group needs no disjunction before it; each later one is joined to those before
        // it as an alternative.
        if (i > 0)
            if (const int code = sd_journal_add_disjunction(journal); code < 0)
                return code;
        for (const std::string& match : groups[i])
            if (const int code = sd_journal_add_match(journal, match.data(), match.size());
                code < 0)
                return code;
    }
    return 0;
}

} // namespace

std::string NoEntriesText(const JournalRequest& request) {
    return "No entries for unit \"" + JournalUnitName(request.unit) + "\" in " +
           JournalPlace(request);
}

// Example: "sshd" and "a.b" get ".service" appended; "cron.timer" is kept as it is. The whole rest
// after the last dot must equal a type.
std::string JournalUnitName(const std::string& unit) {
    const std::size_t dot = unit.rfind('.');
    if (dot != std::string::npos)
        for (const char* type : kUnitTypes)
            if (unit.compare(dot + 1, std::string::npos, type) == 0)
                return unit;
    return unit + ".service";
}

JournalVerdict WalkJournalFromNewest(const JournalRequest& request, const LineDecider& decide,
                                     LineSignal& signal, JournalObserver& observer) {
    if (request.unit.empty())
        FailJournal("The unit name is empty");
    if (const char* why = JournalUnavailable())
        FailJournal("Unable to read the journal of unit \"" + request.unit + "\": " + why);
    JournalVerdict verdict;
    verdict.unit = JournalUnitName(request.unit);
    // Null selects the system journal, both for opening and for JournalFilesReadable.
    const char* const directory = request.directory.empty() ? nullptr : request.directory.c_str();
    sd_journal* opened = nullptr;
    // SD_JOURNAL_LOCAL_ONLY leaves out journals from other machines.
    int code = directory ? sd_journal_open_directory(&opened, directory, 0)
                         : sd_journal_open(&opened, SD_JOURNAL_LOCAL_ONLY);
    if (code < 0)
        FailJournalCall(request, "open", code);
    const JournalHandle journal(opened);
    if ((code = JournalFilesReadable(directory)) < 0)
        FailJournalCall(request, "open", code);
    // The size taken before the walk is the baseline for CheckNoFileDropped.
    const std::uint64_t filesSize = JournalSize(request, journal.get());
    // A MESSAGE is judged whole, however long: by default only its first 64 KiB are handed out.
    if ((code = sd_journal_set_data_threshold(journal.get(), 0)) < 0 ||
        (code = AddUnitMatches(journal.get(), verdict.unit)) < 0 ||
        (code = sd_journal_seek_tail(journal.get())) < 0)
        FailJournalCall(request, "read", code);
    std::string line;
    // sd_journal_get_data gives "MESSAGE=" before the value; kField is its 8 bytes.
    constexpr std::size_t kField = sizeof "MESSAGE=" - 1;
    while ((code = sd_journal_previous(journal.get())) > 0) {
        // Skipped entries are counted too, so an entry's number is its position from the newest.
        const long long entry = ++verdict.entries;
        const void* data = nullptr;
        std::size_t size = 0;
        code = sd_journal_get_data(journal.get(), "MESSAGE", &data, &size);
        // Entries without a MESSAGE, damaged entries and data shorter than the prefix are passed
        // over, but they still count.
        if (code == -ENOENT || IsDamagedEntry(code) || (code >= 0 && size < kField))
            continue;
        if (code < 0)
            FailJournalCall(request, "read", code);
        line.assign(static_cast<const char*>(data) + kField, size - kField);
        // Lines that decide nothing are neither timed nor shown to the observer.
        if (decide.Decide(line).result == 0)
            continue;
        std::uint64_t time = 0;
        if ((code = sd_journal_get_realtime_usec(journal.get(), &time)) < 0 &&
            !IsDamagedEntry(code))
            FailJournalCall(request, "read", code);
        // The observer hears of the entry before the slot does, the deciding entry included.
        observer.Flagged(entry, time);
        if (const int result = signal.emit(&line, entry); result != 0) {
            // The check for dropped files runs before any verdict is returned, so a verdict never
            // comes from a journal that lost files during the walk.
            CheckNoFileDropped(request, journal.get(), filesSize);
            verdict.result = result;
            verdict.time = time;
            return verdict;
        }
    }
    if (code < 0)
        FailJournalCall(request, "read", code);
    CheckNoFileDropped(request, journal.get(), filesSize);
    // `empty` is set only when no entry matched the unit at all.
    verdict.empty = verdict.entries == 0;
    return verdict;
}

std::string FormatJournalTime(std::uint64_t usec) {
    const __time64_t seconds = static_cast<__time64_t>(usec / 1000000);
    // The journal's microseconds are cut down to whole seconds for local time.
    const struct tm* local = _localtime64(&seconds);
    if (local == nullptr)
        return "@" + std::to_string(usec / 1000000);
    char text[64];
    // The microseconds that remain fill six digits: usec 1500000 ends in ":01.500000".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%06u", local->tm_year + 1900,
                  local->tm_mon + 1, local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec,
                  static_cast<unsigned>(usec % 1000000));
    return text;
}
