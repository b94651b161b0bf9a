// Both programs on journal files that the real systemd-journal-remote writes from export
// streams made here, against a model of the entries written.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "tests/support/LineRules.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace {

// One journal entry as ExportStream writes it and as Model reads it; the vector's order is the
// order of writing, oldest first.
struct Entry {
    // The constructor leaves fields and about empty; Corpus's about lambda sets them on the entry
    // just added.
    Entry(std::string unit, std::string message, bool hasMessage, std::uint64_t usec)
        : unit(std::move(unit)), message(std::move(message)), hasMessage(hasMessage), usec(usec) {}
    std::string unit;
    std::string message;
    // When false, ExportStream writes no MESSAGE field at all, and Model counts the entry without
    // ever letting it decide.
    bool hasMessage = true;
    // Microseconds, written as __REALTIME_TIMESTAMP and turned into the expected output text by
    // Time.
    std::uint64_t usec = 0;
    // These are appended verbatim after _SYSTEMD_UNIT, so each line must end in a newline.
    std::string fields; // more, a line each
    // Left empty, the entry matches in Model only through its own unit.
    std::string about;  // the unit whose entries also show it, as journalctl -u does
};

// Binary fields: a MESSAGE may hold newlines and zero bytes.
std::string ExportStream(const std::vector<Entry>& entries) {
    // Builds the journal export format: text fields as KEY=value lines, with an empty line ending
    // each entry.
    std::string stream;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        stream += "__REALTIME_TIMESTAMP=" + std::to_string(entry.usec) + "\n";
        // The monotonic stamp only has to rise with the position in the vector.
        stream += "__MONOTONIC_TIMESTAMP=" + std::to_string(1000 + i) + "\n";
        stream += "_BOOT_ID=0123456789abcdef0123456789abcdef\n";
        // Extra fields go straight after the unit line, before any MESSAGE.
        stream += "_SYSTEMD_UNIT=" + entry.unit + "\n" + entry.fields;
        if (entry.hasMessage) {
            // The binary form of a field: its name alone on a line, then an 8-byte little-endian
            // length, then the raw bytes and a newline.
            stream += "MESSAGE\n";
            std::uint64_t size = entry.message.size();
            // Writes the length low byte first; a 300-byte message gives 0x2C, 0x01 and then six
            // zero bytes.
            for (int byte = 0; byte < 8; ++byte, size >>= 8)
                stream += static_cast<char>(size & 0xFF);
            stream += entry.message + "\n";
        }
        // This blank line closes the entry, and an empty vector yields an empty stream.
        stream += "\n";
    }
    return stream;
}

// The journal file `file` of the entries, in a folder of `dir`.
std::string WriteJournal(const TempDir& dir, const std::string& name,
                         const std::vector<Entry>& entries, const std::string& file = "x") {
    // Several journal files can share one folder (the "older" folder holds x and y), so the export
    // file's name also includes `file`.
    const std::string folder = dir.Name(name);
    std::filesystem::create_directory(folder);
    const std::string stream = dir.WriteFile(name + file + ".export", ExportStream(entries));
    // The journal-remote program turns the stream into a journal file; a nonzero status records a
    // failure, but the folder is still returned.
    const ProcessResult made = RunProgram(QUILLORY_JOURNAL_REMOTE,
                                          {"--output=" + folder + "/" + file + ".journal", stream});
    EXPECT_EQ(made.status, 0) << made.err;
    return folder;
}

// Spoils the journal file's entry object `index` (from the oldest), as a failing disk may: the
// journal's readers then leave out the whole file from there on.
void DamageEntry(const std::string& file, int index) {
    // Opened for reading and writing in binary, so that one byte can be overwritten in place
    // without truncating the file.
    std::fstream journal(file, std::ios::in | std::ios::out | std::ios::binary);
    // Reads a 64-bit value at byte offset `at`, in the host's byte order.
    const auto number = [&journal](std::uint64_t at) {
        std::uint64_t value = 0;
        journal.seekg(static_cast<std::streamoff>(at));
        journal.read(reinterpret_cast<char*>(&value), sizeof value);
        return value;
    };
    // The header's size and its last object's place; each object starts with its type and size.
    const std::uint64_t last = number(136);
    // Each step adds the object's size, read from offset 8, rounded up to a multiple of 8: a size
    // of 67 moves on by 72. The walk stops after the object that starts at `last`.
    for (std::uint64_t at = number(88); at <= last; at += (number(at + 8) + 7) / 8 * 8) {
        journal.seekg(static_cast<std::streamoff>(at));
        // The count goes down only on objects whose first byte is 3, so index 10 selects the
        // eleventh such object.
        if (journal.get() == 3 && index-- == 0) {
            journal.seekp(static_cast<std::streamoff>(at));
            // Only the first byte of the object is replaced; the rest of the object stays as it
            // was.
            journal.put('\xa5');
            return;
        }
    }
    // This is reached only when fewer than index + 1 such objects were found.
    ADD_FAILURE() << "too few entries in " << file;
}

// The entries of three units interleaved, with strings planted where a walk must reach them.
std::vector<Entry> Corpus() {
    const char* const units[] = {"alpha.service", "beta.service", "gamma.service"};
    const char* const texts[] = {"request served in 12 ms", "Started worker",
                                 "FATAL: out of memory",    "Warnung: Größe überschritten",
                                 "致命错误: 磁盘已满",      "retrying the upstream"};
    std::vector<Entry> entries;
    std::uint32_t random = 12345;
    // A fixed-seed linear congruential generator gives the same corpus on every run; each result
    // drops the low 8 bits.
    const auto next = [&random] { return (random = random * 1103515245u + 12345u) >> 8; };
    // Each entry is stamped 1 to 2 seconds after the one before it, so the timestamps strictly
    // increase in vector order and Model's reverse walk goes newest first.
    std::uint64_t usec = 1765600000000000;
    const auto add = [&](const std::string& unit, const std::string& message) {
        usec += 1000000 + next() % 1000000;
        entries.push_back({unit, message, true, usec});
    };
    // Being the oldest entry of all, this message is reached only by a walk through every beta
    // entry.
    add("beta.service", "RARE-EVENT once, at the very start");
    // A 70000-byte message whose matching text sits at its very end.
    add("alpha.service", std::string(70000, 'x') + " TAIL-OF-LONG");
    for (int i = 0; i < 4000; ++i) {
        const std::uint32_t pick = next();
        // pick % 3 chooses the unit and (pick / 3) % 6 the text; for pick 10, that is beta.service
        // with the fourth text. The " #i" suffix makes every message unique.
        add(units[pick % 3], std::string(texts[(pick / 3) % 6]) + " #" + std::to_string(i));
        if (i == 3900)
            add("gamma.service", std::string("bin\0\xff\tFATAL-BIN\nsecond line", 27));
        if (i == 3950)
            add("beta.service", "FATAL and Started in one message");
    }
    // A unit's life as systemd and the services about it tell it, beside the unit's own words.
    const std::string pid1 = "_PID=1\n_UID=0\nSYSLOG_IDENTIFIER=systemd\nUNIT=orders.service\n";
    // Adds an entry under `unit` with extra fields and records in `shown` the unit whose queries
    // should also list it; an empty `shown` means no query lists it.
    const auto about = [&](const std::string& unit, const std::string& fields,
                           const std::string& message, const std::string& shown) {
        add(unit, message);
        entries.back().fields = fields;
        entries.back().about = shown;
    };
    // orders.service's own line is older than every line about it, so "listening" decides only
    // when nothing newer does.
    add("orders.service", "listening on :8080");
    about("init.scope", pid1, "orders.service: Main process exited, code=exited, status=1/FAILURE",
          "orders.service");
    about("init.scope", pid1, "orders.service: Failed with result 'exit-code'.", "orders.service");
    about("systemd-coredump@0.service",
          "_UID=0\nMESSAGE_ID=fc2e22bc6ee647b6b90729ab34a250b1\nCOREDUMP_UNIT=orders.service\n",
          "Process 4242 (orders) of user 0 dumped core.", "orders.service");
    about("logind.service", "_UID=0\nOBJECT_SYSTEMD_UNIT=orders.service\n",
          "orders.service: session FATAL-OBJECT", "orders.service");
    // These three entries mention orders.service but carry an empty `shown`, so the model expects
    // neither program to see them for that unit.
    about("user@1000.service", "_PID=4000\n_UID=1000\nUNIT=orders.service\n",
          "Started orders.service, says a user", "");
    about("user@1000.service", "_UID=1000\nOBJECT_SYSTEMD_UNIT=orders.service\n",
          "Started orders.service, says another user", "");
    about("user@1000.service", "_UID=0\nCOREDUMP_UNIT=orders.service\n",
          "orders.service dumped core, says no core dump", "");
    about("init.scope", pid1, "Started orders.service.", "orders.service");
    // This entry is listed under the slice it names, not under its own unit.
    about("report.service", "_SYSTEMD_SLICE=work.slice\n", "FATAL in a slice", "work.slice");
    add("alpha.service", "request served after the restart");
    // The newest entry of all has no MESSAGE; every alpha query counts it first but takes no
    // verdict from it.
    entries.push_back({"alpha.service", "", false, usec + 1000000});
    return entries;
}

// A verdict as the tests read it: result 1 is an error match, any other nonzero result is an ok
// match, and 0 means no message decided.
struct Decision {
    int result = 0;
    long long entries = 0; // the deciding entry's number from the newest, else all
    // Points into the entries vector and stays valid only as long as that vector lives.
    const Entry* entry = nullptr;
};

// Walks newest first and counts every entry of the unit, with or without a message, then stops at
// the first message that LineRules decides. With no match, entries ends as the unit's total.
Decision Model(const std::vector<Entry>& entries, const std::string& unit,
               const std::vector<std::string>& errors, const std::vector<std::string>& oks) {
    Decision decision;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->unit != unit && it->about != unit)
            continue;
        ++decision.entries;
        // Each message is passed as a single line, whatever newlines or zero bytes it holds.
        const LineRules::Decision line = LineRules::DecideFromBottom({it->message}, errors, oks);
        if (it->hasMessage && line.result != 0) {
            decision.result = line.result;
            decision.entry = &*it;
            break;
        }
    }
    return decision;
}

std::string Time(std::uint64_t usec) {
    // The output is UTC to the microsecond. Adding 1000000 and dropping the first digit pads the
    // fraction to six digits: 42 µs becomes "000042".
    const std::time_t seconds = static_cast<std::time_t>(usec / 1000000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text + ("." + std::to_string(1000000 + usec % 1000000).substr(1));
}

// The plugin's escaping: bytes that are no part of a UTF-8 character, control bytes and '|'.
std::string Escaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte sets the length of the sequence: below 0x80 one byte, 0xC2–0xDF two,
        // 0xE0–0xEF three, 0xF0 and above four. Bytes 0x80–0xC1 cannot start a sequence and get 0.
        std::size_t size = byte < 0x80    ? 1
                           : byte >= 0xF0 ? 4
                           : byte >= 0xE0 ? 3
                           : byte >= 0xC2 ? 2
                                          : 0;
        // A sequence that is cut short, or has a byte that is not a continuation byte, drops to
        // size 0, and only its lead byte is then escaped.
        for (std::size_t k = 1; k < size; ++k)
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                size = 0;
        std::string piece = text.substr(i, size == 0 ? 1 : size);
        // An escaped byte becomes four characters, so a zero byte gives "\x00" and '|' gives
        // "\x7c".
        if (size == 0 || byte < 0x20 || byte == 0x7F || byte == '|') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            piece = escaped;
        }
        // A piece is never split: once it would take the output past 200 bytes, the text stops
        // there and "..." is appended after it.
        if (out.size() + piece.size() > 200)
            return out + "...";
        out += piece;
        i += size == 0 ? 1 : size;
    }
    return out;
}

std::string StringsEcho(const std::vector<std::string>& errors,
                        const std::vector<std::string>& oks) {
    // This is the verbose header that quillory prints before anything else, listing each string in
    // brackets.
    std::string echo = "Searching for " + std::to_string(errors.size()) + " error string(s):\n";
    for (const std::string& text : errors)
        echo += "\t[" + text + "]\n";
    if (oks.empty())
        return echo + "No OK strings.\n";
    echo += "Searching for " + std::to_string(oks.size()) + " OK string(s):\n";
    for (const std::string& text : oks)
        echo += "\t[" + text + "]\n";
    return echo;
}

// Appends a flag and value pair for each string, errors first: with errors {X}, oks {Y}, "-e" and
// "-ok", {-unit, a} becomes -unit a -e X -ok Y.
std::vector<std::string> Arguments(std::vector<std::string> words,
                                   const std::vector<std::string>& errors,
                                   const std::vector<std::string>& oks, const char* error,
                                   const char* ok) {
    for (const std::string& text : errors)
        words.insert(words.end(), {error, text});
    for (const std::string& text : oks)
        words.insert(words.end(), {ok, text});
    return words;
}

class Journal : public ::testing::Test {
  protected:
    // The corpus journal is written once and shared by every test in the suite; TearDownTestSuite
    // deletes the objects in the reverse order of their creation.
    static void SetUpTestSuite() {
        dir = new TempDir;
        entries = new std::vector<Entry>(Corpus());
        folder = new std::string(WriteJournal(*dir, "corpus", *entries));
    }
    static void TearDownTestSuite() {
        delete folder;
        delete entries;
        delete dir;
    }
    static ProcessResult Run(const std::string& program, const std::vector<std::string>& words) {
        // TZ=UTC makes the printed times agree with Time, which formats in UTC.
        ProcessResult result = RunBuiltProgram(program, words, {"TZ=UTC"});
        // Any output on stderr fails the expectation, but the result is still returned for the
        // caller's checks.
        EXPECT_EQ(result.err, "");
        return result;
    }
    static TempDir* dir;
    static std::vector<Entry>* entries;
    static std::string* folder;
};

TempDir* Journal::dir = nullptr;
std::vector<Entry>* Journal::entries = nullptr;
std::string* Journal::folder = nullptr;

// Each case through both programs, each answer from the model of the entries written.
TEST_F(Journal, BothProgramsAnswerAsTheModelOfTheEntries) {
    // `unit` is passed to the programs, while the expected output always names `recorded`, so a
    // short name such as "beta" must come back as beta.service.
    const struct {
        const char* what;
        std::string unit;     // as given
        std::string recorded; // as the journal has it
        std::vector<std::string> errors;
        std::vector<std::string> oks;
    } cases[] = {
        {"an error near the newest", "alpha.service", "alpha.service", {"FATAL"}, {"Started"}},
        {"an ok string first", "beta.service", "beta.service", {"RARE-EVENT"}, {"Started"}},
        {"error and ok in one message", "beta", "beta.service", {"Started"}, {"FATAL and"}},
        {"the oldest entry, thousands deep", "beta", "beta.service", {"RARE-EVENT"}, {}},
        {"non-ASCII strings", "gamma.service", "gamma.service", {"磁盘已满"}, {"Größe"}},
        {"binary data with a zero byte", "gamma", "gamma.service", {"\xff\tFATAL-BIN"}, {}},
        {"a string that spans a zero byte", "gamma", "gamma.service", {"bin\xff"}, {"served"}},
        {"a message of 70 KB", "alpha", "alpha.service", {"TAIL-OF-LONG"}, {}},
        {"nothing matches", "alpha", "alpha.service", {"never written"}, {"nor this"}},
        {"a unit with no entries", "delta.service", "delta.service", {"FATAL"}, {"Started"}},
        {"another unit's string", "alpha", "alpha.service", {"FATAL-BIN"}, {}},
        {"systemd's start of the unit", "orders", "orders.service", {"Failed with"}, {"Started"}},
        {"systemd's failure lines", "orders", "orders.service", {"1/FAILURE"}, {"listening"}},
        {"a core dump of the unit", "orders", "orders.service", {"dumped core"}, {"listening"}},
        {"a privileged service's word", "orders", "orders.service", {"FATAL-OBJECT"}, {}},
        {"others' words about the unit", "orders", "orders.service", {"says"}, {"nor this"}},
        {"a slice's units", "work.slice", "work.slice", {"in a slice"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Decision model = Model(*entries, c.recorded, c.errors, c.oks);
        // No entries gives 255, which quillory prints as -1. An error match gives 1. An ok match
        // and no match both give 0.
        const int status = model.entries == 0 ? 255 : model.result == 1 ? 1 : 0;
        const std::string place = "the journal in \"" + *folder + "\"";
        std::string scan;
        // Only a match prints a "Matched" line; it names the entry's place from the newest, its
        // time and its message text.
        if (model.result != 0)
            scan = std::string("Matched an ") + (model.result == 1 ? "error" : "ok") +
                   " string in entry " + std::to_string(model.entries) + " from the newest, of " +
                   Time(model.entry->usec) + ": [" + LineRules::TextOf(model.entry->message) +
                   "]\n";
        scan += model.entries == 0
                    ? "No entries for unit \"" + c.recorded + "\" in " + place + ".\n\n"
                    : "Processed " + std::to_string(model.entries) + " entries from the newest.\n";
        // quillory in verbose mode, with -e and -ok for the strings.
        const ProcessResult quillory =
            Run(QUILLORY_BINARY, Arguments({"-unit", c.unit, "-JournalDir", *folder, "-v"},
                                           c.errors, c.oks, "-e", "-ok"));
        EXPECT_EQ(quillory.status, status);
        EXPECT_EQ(quillory.out, StringsEcho(c.errors, c.oks) + "Using the entries of unit \"" +
                                    c.recorded + "\" in the journal files in \"" + *folder +
                                    "\".\n" + scan + "Done. Return value is " +
                                    std::to_string(status == 255 ? -1 : status) + ".\n");

        // The plugin names only the first error or first ok string in its output, escaped the same
        // way as the message.
        const std::string unit = "unit " + c.recorded;
        std::string text;
        if (model.result != 0)
            text = std::string(model.result == 1 ? "CRITICAL - error" : "OK - ok") + " string \"" +
                   Escaped(model.result == 1 ? c.errors[0] : c.oks[0]) + "\" found in " + unit +
                   ", entry " + std::to_string(model.entries) + " from the newest, of " +
                   Time(model.entry->usec) + ": [" +
                   Escaped(LineRules::TextOf(model.entry->message)) + "]";
        else
            text = "OK - no error or ok string in " + std::to_string(model.entries) +
                   " entries of " + unit;
        const ProcessResult plugin =
            Run(QUILLORY_PLUGIN_BINARY, Arguments({"--unit", c.unit, "--journal-dir", *folder},
                                                  c.errors, c.oks, "-e", "-o"));
        // With no entries the plugin is UNKNOWN (3) and prints no perfdata.
        if (model.entries == 0) {
            EXPECT_EQ(plugin.status, 3);
            EXPECT_EQ(plugin.out, "QUILLORY UNKNOWN - No entries for unit \"" + c.recorded +
                                      "\" in " + place + ".\n");
            continue;
        }
        // Critical (2) for an error match; OK (0) for an ok match or for no match.
        EXPECT_EQ(plugin.status, model.result == 1 ? 2 : 0);
        // The comparison stops at " time=", so whatever follows the entries figure is not checked.
        EXPECT_EQ(plugin.out.substr(0, plugin.out.find(" time=")),
                  "QUILLORY " + text + " | entries=" + std::to_string(model.entries) + ";;;0");
    }
}

// What cannot be read is a failed check with its reason, never a verdict.
TEST_F(Journal, JournalsThatCannotBeReadFailTheCheck) {
    TempDir here;
    const std::string empty = WriteJournal(here, "empty", {});
    const std::string none = here.Name("none");
    std::filesystem::create_directory(none);
    const std::string missing = here.Name("missing");
    // The unit's error stands below the damage, alone or with an older file's below it.
    std::vector<Entry> served = {{"a.service", "FATAL: disk full", true, 2}};
    for (std::uint64_t i = 3; i < 24; ++i)
        served.push_back({"a.service", "request served", true, i});
    const std::string damaged = WriteJournal(here, "damaged", served);
    // The damage lies above the FATAL entry in walking order, so the check must report the read
    // error rather than an answer.
    DamageEntry(damaged + "/x.journal", 10);
    // x.journal holds an older FATAL; y.journal is newer and damaged the same way, so a walk must
    // fail before it reaches x.
    const std::string older = WriteJournal(here, "older", {{"a.service", "FATAL: old", true, 1}});
    WriteJournal(here, "older", served, "y");
    DamageEntry(older + "/y.journal", 10);
    const std::string locked = WriteJournal(here, "locked", {{"a.service", "FATAL", true, 1}});
    // Mode 0 takes away every read right on the file.
    ASSERT_EQ(::chmod((locked + "/x.journal").c_str(), 0), 0);
    // The temporary folder is opened to others so that an unprivileged user can reach the locked
    // file and be refused only by the file's own mode.
    ASSERT_EQ(::chmod(here.Path().c_str(), 0755), 0);
    const std::string noRight = "No right to read the journal in \"" + locked +
                                "\": run the check as root or as a member of the systemd-journal "
                                "or adm group.";
    const struct {
        const char* what;
        std::vector<std::string> words;
        int status;
        std::string out;
        int state;
        std::string first;
        bool unprivileged;
    } cases[] = {
        {"a journal file without entries",
         {"a", empty},
         255,
         "No entries for unit \"a.service\" in the journal in \"" + empty + "\".\n\n",
         3,
         "QUILLORY UNKNOWN - No entries for unit \"a.service\" in the journal in \"" + empty +
             "\".",
         false},
        {"a folder without journal files",
         {"a.service", none},
         255,
         "No entries for unit \"a.service\" in the journal in \"" + none + "\".\n\n",
         3,
         "QUILLORY UNKNOWN - No entries for unit \"a.service\" in the journal in \"" + none + "\".",
         false},
        {"a file damaged above the unit's error",
         {"a", damaged},
         255,
         "Unable to read the journal in \"" + damaged + "\": Bad message.\n\n",
         3,
         "QUILLORY UNKNOWN - Unable to read the journal in \"" + damaged + "\": Bad message.",
         false},
        {"a newer file damaged above an older file's error",
         {"a", older},
         255,
         "Unable to read the journal in \"" + older + "\": Bad message.\n\n",
         3,
         "QUILLORY UNKNOWN - Unable to read the journal in \"" + older + "\": Bad message.",
         false},
        {"a missing folder",
         {"a", missing},
         255,
         "Unable to open the journal in \"" + missing + "\": No such file or directory.\n\n",
         3,
         "QUILLORY UNKNOWN - Unable to open the journal in \"" + missing +
             "\": No such file or directory.",
         false},
        {"a file without the right to read it",
         {"a", locked},
         255,
         noRight + "\n\n",
         3,
         "QUILLORY UNKNOWN - " + noRight,
         true},
    };
    const passwd* nobody = ::getpwnam("nobody");
    // When running as root, the test needs a "nobody" account that is not root itself.
    ASSERT_TRUE(::geteuid() != 0 || (nobody != nullptr && nobody->pw_uid != 0));
    // Root reads every file: the programs run as "nobody", from copies it may run.
    const auto run = [&](const std::string& program, const std::vector<std::string>& words,
                         bool unprivileged) {
        // Only a root run of a case marked unprivileged changes user; every other run goes
        // straight through.
        if (::geteuid() != 0 || !unprivileged)
            return RunBuiltProgram(program, words);
        const std::string copy = here.Name(std::filesystem::path(program).filename().string());
        if (!std::filesystem::exists(copy))
            std::filesystem::copy_file(program, copy);
        // setpriv runs the copy as nobody's user and group and clears the supplementary groups, so
        // no group membership grants the right to read.
        std::vector<std::string> command = {"--reuid=" + std::to_string(nobody->pw_uid),
                                            "--regid=" + std::to_string(nobody->pw_gid),
                                            "--clear-groups"};
        const std::vector<std::string> started = BuiltProgramCommand(copy, words);
        command.insert(command.end(), started.begin(), started.end());
        return RunProgram("/usr/bin/setpriv", command);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessResult quillory =
            run(QUILLORY_BINARY, {"-unit", c.words[0], "-journaldir", c.words[1], "-e", "FATAL"},
                c.unprivileged);
        EXPECT_EQ(quillory.status, c.status);
        EXPECT_EQ(quillory.out, c.out);
        const ProcessResult plugin =
            run(QUILLORY_PLUGIN_BINARY,
                {"-u", c.words[0], "--journal-dir", c.words[1], "-e", "FATAL"}, c.unprivileged);
        EXPECT_EQ(plugin.status, c.state);
        // Keeps the status text without the perfdata after " | " and without any later lines.
        EXPECT_EQ(plugin.out.substr(0, plugin.out.find(" | ")).substr(0, plugin.out.find('\n')),
                  c.first);
    }
    // As for a log that does not exist, --missing chooses the state of a unit without entries.
    const ProcessResult warned =
        RunBuiltProgram(QUILLORY_PLUGIN_BINARY,
                        {"-u", "a", "--journal-dir", none, "-e", "FATAL", "--missing=warning"});
    // WARNING is state 1, and the message for a unit without entries changes as well.
    EXPECT_EQ(warned.status, 1);
    EXPECT_EQ(warned.out, "QUILLORY WARNING - unit a.service has no entries\n");
}

// An error that the walk of the journal answers ends it with the program's failure, whatever the
// error, never with the verdict of the entries walked so far.
TEST_F(Journal, AnErrorOfTheWalkFailsTheCheck) {
    // The preloaded library is given the point at which to fail and an errno; EBADMSG appears as
    // "Bad message".
    const std::vector<std::string> failing = {
        "LD_PRELOAD=" QUILLORY_FAILING_JOURNAL, "QUILLORY_JOURNAL_FAIL_AT=3",
        "QUILLORY_JOURNAL_FAIL_ERRNO=" + std::to_string(EBADMSG),
        // A sanitizer's runtime wants to be loaded first; the preloaded walk comes first here.
        "ASAN_OPTIONS=verify_asan_link_order=0"};
    const std::string failed = "Unable to read the journal in \"" + *folder + "\": Bad message.";
    const ProcessResult quillory =
        RunBuiltProgram(QUILLORY_BINARY,
                        {"-unit", "alpha", "-journaldir", *folder, "-e", "never written"}, failing);
    EXPECT_EQ(quillory.status, 255);
    EXPECT_EQ(quillory.out, failed + "\n\n");
    const ProcessResult plugin =
        RunBuiltProgram(QUILLORY_PLUGIN_BINARY,
                        {"-u", "alpha", "--journal-dir", *folder, "-e", "never written"}, failing);
    EXPECT_EQ(plugin.status, 3);
    EXPECT_EQ(plugin.out, "QUILLORY UNKNOWN - " + failed + "\n");
}

// The options' own refusals, and the options that have no meaning for a unit.
TEST_F(Journal, CommandLinesThatCannotBeUsedAreRefused) {
    // Each quillory refusal exits with 255 and states its reason on the first line of output.
    const struct {
        std::vector<std::string> words;
        std::string reason;
    } cases[] = {
        {{"-unit", "", "-e", "E"}, "The unit name after -unit is empty."},
        {{"app.log", "-unit", "a", "-e", "E"}, "A log file and -unit cannot both be given."},
        {{"app.log", "-journaldir", "d", "-e", "E"}, "-journaldir needs -unit."},
        {{"-unit", "a", "-rotated", "2", "-e", "E"},
         "-rotated and -maxage are for log files, not for -unit."},
        {{"-e", "E", "-v", "-unit"}, "Missing unit name after -unit."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const ProcessResult result = Run(QUILLORY_BINARY, c.words);
        EXPECT_EQ(result.status, 255);
        EXPECT_EQ(result.out.substr(0, result.out.find('\n')), c.reason);
    }
    // Each plugin refusal is UNKNOWN (3), a single line that ends with a pointer to --help.
    const struct {
        std::vector<std::string> words;
        std::string reason;
    } plugin[] = {
        {{"-u", "", "-e", "E"}, "The unit name given with -u is empty"},
        {{"-f", "app.log", "--unit=a", "-e", "E"},
         "A log file (-f) and a unit (-u) cannot both be given"},
        {{"-f", "app.log", "--journal-dir=d", "-e", "E"}, "--journal-dir needs a unit (-u UNIT)"},
        {{"-u", "a", "-a", "5", "-e", "E"}, "-r and -a are for log files, not for a unit (-u)"},
    };
    for (const auto& c : plugin) {
        SCOPED_TRACE(c.reason);
        const ProcessResult result = Run(QUILLORY_PLUGIN_BINARY, c.words);
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.out, "QUILLORY UNKNOWN - " + c.reason + "; see check_quillory --help.\n");
    }
}

} // namespace
