// One verdict across the log's history: both programs walk the rotated predecessors of a log
// that decides nothing, is empty or is missing, and call a log that nobody writes stale.

#include <chrono>
#include <ctime>
#include <filesystem>
#include <regex>

#include "tests/cli/CliFixture.h"
#include "tests/support/Gzip.h"

namespace {

// A file the test writes beside the log. Its last write is set relative to one clock reading, and
// that time partly decides which predecessor counts as newer.
struct File {
    std::string name;
    std::string bytes;
    int minutesAgo; // its last write; negative: in the future
};

// One run of either program. plugin picks check_quillory's binary instead of quillory's, status is
// the expected exit status, and out is the whole expected standard output as WithoutTimes leaves
// it.
struct HistoryCase {
    const char* what;
    std::vector<File> files;
    std::vector<std::string> arguments; // LOG stands for DIR/app.log, DIR for the folder
    bool plugin;
    int status;
    std::string out; // DIR stands for the folder, N for a number of seconds
};

// Names each parameter case in the test's output by its description.
void PrintTo(const HistoryCase& c, std::ostream* out) {
    *out << c.what;
}

// Replaces every occurrence, resuming after the inserted text so that a `to` containing `from` is
// not replaced again. Replaced("aXa", "a", "aa") finds 0, gives "aaXa", resumes at 2, finds 3 and
// gives "aaXaa".
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The times measured in a run, which no test can know to the second.
std::string WithoutTimes(const std::string& out) {
    // Run times, ages in seconds and the age performance data vary from run to run. Each becomes a
    // fixed token (Ts, N, Ns) that the expected outputs use instead.
    std::string text = std::regex_replace(out, std::regex("time=[0-9.]+s"), "time=Ts");
    text = std::regex_replace(text, std::regex("[0-9]+ seconds ago"), "N seconds ago");
    return std::regex_replace(text, std::regex("age=[0-9]+s"), "age=Ns");
}

// kFatal is the line that every case's error string FATAL matches, and kStarted the one its ok
// string "Service started" matches.
const std::string kFatal = "2026-12-13 09:00:00 FATAL Out of memory\n";
const std::string kStarted = "2026-12-13 09:05:00 Service started\n";
// Read from the bottom, kCounted holds FATAL z2, quiet, FATAL z1 and then the ok line. Two error
// lines thus lie below the newest ok line, and FATAL old, above it, is never counted.
const std::string kCounted = "FATAL old\nService started\nFATAL z1\nquiet\nFATAL z2\n";

} // namespace

class HistoryRun : public Cli, public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(HistoryRun, AnswersFromTheNewestFileThatDecides) {
    const HistoryCase& c = GetParam();
    // One clock reading for all the files, so their ages relative to each other are exact however
    // long the writing takes.
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const File& file : c.files) {
        const std::string path = Log(file.bytes, file.name);
        // A negative minutesAgo moves the time forward: -10 gives now plus ten minutes.
        std::filesystem::last_write_time(path, now - std::chrono::minutes(file.minutesAgo));
    }
    // folder takes the place of "DIR/", separator included, both in the arguments and in the
    // expected output.
    const std::string folder = dir.Name("");
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(
            Replaced(Replaced(argument, "LOG", dir.Name("app.log")), "DIR/", folder));
    const ProcessResult result =
        Run(arguments, {}, c.plugin ? QUILLORY_PLUGIN_BINARY : QUILLORY_BINARY);
    // Only the actual output goes through WithoutTimes; the expected texts already hold its
    // tokens.
    EXPECT_EQ(WithoutTimes(result.out), Replaced(c.out, "DIR/", folder));
    EXPECT_EQ(result.status, c.status);
}

// Cases for quillory: status 1 for an error line or a stale log, 0 for an ok line or nothing
// decided, 255 for a run that cannot be done. With -rotated N at most N predecessors are walked,
// newest first, and only while the log is empty, missing or decides nothing. Each walked file's
// lines are counted from its own bottom, as the quiet log's two "Processed 2 lines" show. -rotated
// 1 stops at an empty .1, so the FATAL line in .2 is never seen and the status stays 0.
INSTANTIATE_TEST_SUITE_P(
    Quillory, HistoryRun,
    ::testing::Values(
        HistoryCase{"an empty log after a rotation: the FATAL line in .1",
                    {{"app.log", "", 0}, {"app.log.1", kStarted + kFatal, 10}},
                    {"LOG", "-e", "FATAL", "-ok", "Service started", "-rotated", "4", "-v"},
                    false,
                    1,
                    VerboseRun("DIR/app.log",
                               "File \"DIR/app.log\" is empty.\n\n"
                               "Using rotated file \"DIR/app.log.1\".\n"
                               "Matched an error string 1 line(s) from the bottom of the file: "
                               "[2026-12-13 09:00:00 FATAL Out of memory]\n"
                               "Processed 1 lines from the bottom of the file.\n",
                               1, "FATAL", "Service started")},
        HistoryCase{"a quiet log, a compressed and dated predecessor, the newest first",
                    {{"app.log", "INFO a\nINFO b\n", 0},
                     {"app.log-20261213.gz", Gzip("INFO\n" + kFatal + "INFO c\n"), 10},
                     {"app.log-20261212.gz", Gzip(kStarted), 20}},
                    {"LOG", "-e", "FATAL", "-ok", "Service started", "-ROTATED", "4", "-v"},
                    false,
                    1,
                    VerboseRun("DIR/app.log",
                               "Processed 2 lines from the bottom of the file.\n"
                               "Using rotated file \"DIR/app.log-20261213.gz\".\n"
                               "Matched an error string 2 line(s) from the bottom of the file: "
                               "[2026-12-13 09:00:00 FATAL Out of memory]\n"
                               "Processed 2 lines from the bottom of the file.\n",
                               1, "FATAL", "Service started")},
        HistoryCase{"the log decides: no predecessor is walked",
                    {{"app.log", kStarted, 0}, {"app.log.1", kFatal, 10}},
                    {"LOG", "-e", "FATAL", "-ok", "Service started", "-rotated", "4", "-v"},
                    false,
                    0,
                    VerboseRun("DIR/app.log",
                               "Matched an ok string 1 line(s) from the bottom of the file: "
                               "[2026-12-13 09:05:00 Service started]\n"
                               "Processed 1 lines from the bottom of the file.\n",
                               0, "FATAL", "Service started")},
        HistoryCase{"another log beside the log, written since the log was created, is none",
                    {{"app.log", "", 0}, {"app.log.1", kFatal, 60}, {"app-2.log", kStarted, -10}},
                    {"LOG", "-e", "FATAL", "-ok", "Service started", "-rotated", "4"},
                    false,
                    1,
                    ""},
        HistoryCase{"the log missing at create's instant",
                    {{"app.log.1", kFatal, 1}, {"app.log.2.gz", Gzip(kStarted), 60}},
                    {"LOG", "-e", "FATAL", "-rotated", "2"},
                    false,
                    1,
                    ""},
        HistoryCase{"the log missing without -rotated",
                    {{"app.log.1", kFatal, 1}},
                    {"LOG", "-e", "FATAL"},
                    false,
                    255,
                    "Unable to access file \"DIR/app.log\".\n\n"},
        HistoryCase{"the log and every predecessor missing",
                    {{"other.log.1", kFatal, 1}},
                    {"LOG", "-e", "FATAL", "-rotated", "3"},
                    false,
                    255,
                    "Unable to access file \"DIR/app.log\".\n\n"},
        HistoryCase{"no further back than asked",
                    {{"app.log", "", 0}, {"app.log.1", "", 10}, {"app.log.2", kFatal, 20}},
                    {"LOG", "-e", "FATAL", "-rotated", "1"},
                    false,
                    0,
                    ""},
        HistoryCase{"a cut gzip file is a failure, never a quiet 0",
                    {{"app.log", "", 0},
                     {"app.log.1.gz", Gzip(kStarted + kFatal).substr(0, 20), 10}},
                    {"LOG", "-e", "FATAL", "-rotated", "4"},
                    false,
                    255,
                    "Rotated file \"DIR/app.log.1.gz\": Unable to read the compressed file: it "
                    "ends before its compressed data does.\n\n"},
        HistoryCase{"zero bytes after a gzip member end its text",
                    {{"app.log", "", 0},
                     {"app.log.1.gz", Gzip(kStarted + kFatal) + std::string(4096, '\0'), 10}},
                    {"LOG", "-e", "FATAL", "-rotated", "4"},
                    false,
                    1,
                    ""},
        HistoryCase{"a compression that cannot be read is a failure",
                    {{"app.log", "", 0}, {"app.log.1.xz", "\xFD" "7zXZ", 10}},
                    {"LOG", "-e", "FATAL", "-rotated", "4"},
                    false,
                    255,
                    "Rotated file \"DIR/app.log.1.xz\": Unable to read the file: of compressed "
                    "files, only gzip ones can be read.\n\n"},
        HistoryCase{"a log nobody wrote for longer than -maxage allows",
                    {{"app.log", kStarted, 10}},
                    {"LOG", "-e", "FATAL", "-ok", "Service started", "-maxage", "5"},
                    false,
                    1,
                    "File \"DIR/app.log\" was last written N seconds ago, longer ago than the 5 "
                    "minute(s) that -maxage allows.\n"},
        HistoryCase{"a log written within -maxage",
                    {{"app.log", kStarted, 10}},
                    {"LOG", "-e", "FATAL", "-ok", "Service started", "-maxage", "60"},
                    false,
                    0,
                    ""},
        HistoryCase{"a log written in the future is not stale",
                    {{"app.log", kStarted, -120}},
                    {"LOG", "-e", "FATAL", "-ok", "Service started", "-MaxAge", "5"},
                    false,
                    0,
                    ""},
        HistoryCase{"a pattern sees a gzip UTF-16LE predecessor's top line without its mark",
                    {{"app.log", "idle\r\n", 0},
                     {"app.log.1.gz", Gzip(Utf16Log(u"FATAL Out of memory\r\nidle\r\n")), 10}},
                    {"LOG", "-re", "^FATAL", "-okre", "started$", "-rotated", "1"},
                    false,
                    1,
                    ""},
        HistoryCase{"$ stands before the CR in a gzip predecessor",
                    {{"app.log", "idle\r\n", 0},
                     {"app.log.1.gz", Gzip("FATAL a\r\nService started\r\n"), 10},
                     {"app.log.2", kFatal, 20}},
                    {"LOG", "-e", "FATAL", "-okre", "started$", "-rotated", "2"},
                    false,
                    0,
                    ""},
        HistoryCase{"the age of a missing log is its newest predecessor's",
                    {{"app.log.1", kStarted, 30}},
                    {"LOG", "-e", "FATAL", "-rotated", "1", "-maxage", "20"},
                    false,
                    1,
                    "File \"DIR/app.log.1\" was last written N seconds ago, longer ago than the "
                    "20 minute(s) that -maxage allows.\n"}));

// Cases for check_quillory: status 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN, with lines and time as
// performance data after " | ". In the counting case the walk passes FATAL x in the log, the
// warning string in .1, and FATAL z2 and z1 in .2.gz up to its ok line. That makes 3 error lines,
// at least -w 1 and below -c 9, so WARNING with errors=3;1;9;0. With --missing=ok a predecessor's
// FATAL still gives CRITICAL. A bad --missing or -r value gives UNKNOWN without a usage screen.
INSTANTIATE_TEST_SUITE_P(
    Plugin, HistoryRun,
    ::testing::Values(
        HistoryCase{"the first line names the predecessor that decided",
                    {{"app.log", "", 0}, {"app.log.1.gz", Gzip(kStarted + kFatal), 10}},
                    {"-f", "LOG", "-e", "FATAL", "-o", "Service started", "-r", "4"},
                    true,
                    2,
                    "QUILLORY CRITICAL - error string \"FATAL\" found 1 line(s) from the bottom "
                    "of DIR/app.log.1.gz: [2026-12-13 09:00:00 FATAL Out of memory] | "
                    "lines=1;;;0 time=Ts;;;0\n"},
        HistoryCase{"error lines counted across the log, a predecessor and a .gz one, up to the "
                    "newest ok line",
                    {{"app.log", "FATAL x\nserving\n", 0},
                     {"app.log.1", "panic y\n", 10},
                     {"app.log.2.gz", Gzip(kCounted), 20}},
                    {"-f", "LOG", "-e", "FATAL", "-W", "panic", "-o", "Service started", "-w",
                     "1", "-c", "9", "-r", "4"},
                    true,
                    1,
                    "QUILLORY WARNING - 3 error line(s) below the newest ok string, 4 line(s) "
                    "from the bottom of DIR/app.log.2.gz; the newest, with \"FATAL\", 2 line(s) "
                    "from the bottom: [FATAL x]; a warning string was found | lines=4;;;0 "
                    "time=Ts;;;0 errors=3;1;9;0\n"},
        HistoryCase{"the newest error line counted in a .gz predecessor",
                    {{"app.log", "quiet\n", 0}, {"app.log.1.gz", Gzip(kCounted), 10}},
                    {"-f", "LOG", "-e", "FATAL", "-o", "Service started", "-c", "2", "-r", "4"},
                    true,
                    2,
                    "QUILLORY CRITICAL - 2 error line(s) below the newest ok string, 4 line(s) "
                    "from the bottom of DIR/app.log.1.gz; the newest, with \"FATAL\", 1 line(s) "
                    "from the bottom: [FATAL z2] | lines=4;;;0 time=Ts;;;0 errors=2;;2;0\n"},
        HistoryCase{"a gzip UTF-16LE predecessor's line is shown without its mark",
                    {{"app.log", "idle\r\n", 0},
                     {"app.log.1.gz", Gzip(Utf16Log(u"FATAL Out of memory\r\nidle\r\n")), 10}},
                    {"-f", "LOG", "-E", "^FATAL", "-O", "started$", "-r", "1"},
                    true,
                    2,
                    "QUILLORY CRITICAL - error pattern \"^FATAL\" found 2 line(s) from the bottom "
                    "of DIR/app.log.1.gz: [FATAL Out of memory] | lines=2;;;0 time=Ts;;;0\n"},
        HistoryCase{"nothing decides in the log and its predecessors",
                    {{"app.log", "a\nb\n", 0}, {"app.log.1", "c\n", 10}},
                    {"-f", "LOG", "-e", "FATAL", "--rotated=4"},
                    true,
                    0,
                    "QUILLORY OK - no error or ok string in 3 line(s) of DIR/app.log and 1 "
                    "rotated file(s) | lines=3;;;0 time=Ts;;;0\n"},
        HistoryCase{"a missing log whose predecessors decide nothing, each walked once",
                    {{"app.log.1", "a\n", 10}, {"app.log.2", "b\nc\n", 20}},
                    {"-f", "LOG", "-e", "FATAL", "-r", "4"},
                    true,
                    0,
                    "QUILLORY OK - no error or ok string in 3 line(s) of DIR/app.log's 2 rotated "
                    "file(s) (DIR/app.log does not exist) | lines=3;;;0 time=Ts;;;0\n"},
        HistoryCase{"a stale log",
                    {{"app.log", kStarted, 10}},
                    {"-f", "LOG", "-e", "FATAL", "-o", "Service started", "-a", "5"},
                    true,
                    2,
                    "QUILLORY CRITICAL - DIR/app.log was last written N seconds ago, more than "
                    "the 5 minute(s) allowed | lines=0;;;0 time=Ts;;;0 age=Ns;;300;0\n"},
        HistoryCase{"a fresh log gives its age",
                    {{"app.log", kStarted, 1}},
                    {"-f", "LOG", "-e", "FATAL", "-o", "Service started", "--max-age=5"},
                    true,
                    0,
                    "QUILLORY OK - ok string \"Service started\" found 1 line(s) from the bottom "
                    "of DIR/app.log: [2026-12-13 09:05:00 Service started] | lines=1;;;0 "
                    "time=Ts;;;0 age=Ns;;300;0\n"},
        HistoryCase{"a missing log in the state asked for",
                    {},
                    {"-f", "LOG", "-e", "FATAL", "--missing", "ok"},
                    true,
                    0,
                    "QUILLORY OK - DIR/app.log does not exist\n"},
        HistoryCase{"a missing log without predecessors, with -r",
                    {},
                    {"-f", "LOG", "-e", "FATAL", "-r", "2", "--missing=warning"},
                    true,
                    1,
                    "QUILLORY WARNING - DIR/app.log does not exist\n"},
        HistoryCase{"a missing log answered from its predecessor",
                    {{"app.log.1", kFatal, 1}},
                    {"-f", "LOG", "-e", "FATAL", "-r", "2", "--missing=ok"},
                    true,
                    2,
                    "QUILLORY CRITICAL - DIR/app.log does not exist; error string \"FATAL\" "
                    "found 1 line(s) from the bottom of DIR/app.log.1: [2026-12-13 09:00:00 FATAL "
                    "Out of memory] | lines=1;;;0 time=Ts;;;0\n"},
        HistoryCase{"a missing log whose predecessor says all was well",
                    {{"app.log.1", kStarted, 1}},
                    {"-f", "LOG", "-e", "FATAL", "-o", "Service started", "-r", "2"},
                    true,
                    0,
                    "QUILLORY OK - DIR/app.log does not exist; ok string \"Service started\" "
                    "found 1 line(s) from the bottom of DIR/app.log.1: [2026-12-13 09:05:00 "
                    "Service started] | lines=1;;;0 time=Ts;;;0\n"},
        HistoryCase{"a state that is none",
                    {},
                    {"-f", "LOG", "-e", "FATAL", "--missing", "fine"},
                    true,
                    3,
                    "QUILLORY UNKNOWN - The state for a missing log must be ok, warning, "
                    "critical or unknown, not \"fine\"; see check_quillory --help.\n"},
        HistoryCase{"a number of rotated files that is none",
                    {},
                    {"-f", "LOG", "-e", "FATAL", "-r", "0"},
                    true,
                    3,
                    "QUILLORY UNKNOWN - The number of rotated files must be a whole number from "
                    "1 to 1000, not \"0\"; see check_quillory --help.\n"}));

// The logs that a container engine writes on the node, under their engines' rotation: kubelet's
// CRI log and its dated and compressed files, Docker's json-file log and its numbered ones.
namespace {

// Each CRI line puts a timestamp, the stream and a tag before the text. FATAL lies inside that
// text, so a plain string search finds it, and the expected output shows the whole line.
const std::string kCriFatal =
    "2026-12-13T08:00:00.123456789Z stderr F 2026-12-13 08:00:00 FATAL Out of memory\n";
const std::string kCriStarted = "2026-12-13T07:59:00.100000000Z stdout F Service started\n";
// Used only as the stem of the json-file log's names.
const std::string kDockerId = "3f4e9a0c5b1d27e86a4f0b9c8d7e6f5a4b3c2d1e0f9a8b7c6d5e4f3a2b1c0d9e";
// The json-file line holds the text as an escaped JSON string. The expected output shows the whole
// JSON line without its final line feed, so the line is searched as it stands.
const std::string kJsonFatal =
    "{\"log\":\"2026-12-13 08:00:00 FATAL Out of memory\\n\","
    "\"stream\":\"stderr\",\"time\":\"2026-12-13T08:00:00.123456789Z\"}\n";
const std::string kJsonStarted =
    "{\"log\":\"Service started\\n\",\"stream\":\"stdout\",\"time\":\"2026-12-13T07:59:00.1Z\"}\n";

} // namespace

// The CRI log's dated files and the json-file log's numbered ones are found as predecessors, but
// 0.log is no predecessor of 1.log. In the third and fourth cases the .gz has the later write, 5
// minutes ago against 10, yet the dated file is walked first. Its bottom line decides alone: FATAL
// gives 1, while Started gives 0 despite the FATAL in the .gz. A json-file log that is missing is
// answered by its .1 and .2.gz.
INSTANTIATE_TEST_SUITE_P(
    ContainerLogs, HistoryRun,
    ::testing::Values(
        HistoryCase{"kubelet's log just reopened, the FATAL line in its dated file",
                    {{"0.log", "2026-12-13T08:10:00.000000001Z stdout F serving\n", 0},
                     {"0.log.20261213-080000", kCriStarted + kCriFatal, 10},
                     {"0.log.20261213-070000.gz", Gzip(kCriStarted), 70}},
                    {"DIR/0.log", "-e", "FATAL", "-ok", "Service started", "-rotated", "4", "-v"},
                    false,
                    1,
                    VerboseRun("DIR/0.log",
                               "Processed 1 lines from the bottom of the file.\n"
                               "Using rotated file \"DIR/0.log.20261213-080000\".\n"
                               "Matched an error string 1 line(s) from the bottom of the file: [" +
                                   kCriFatal.substr(0, kCriFatal.size() - 1) + "]\n"
                                   "Processed 1 lines from the bottom of the file.\n",
                               1, "FATAL", "Service started")},
        HistoryCase{"kubelet's compressed file decides when the newer ones are quiet",
                    {{"0.log", "", 0},
                     {"0.log.20261213-080000", "2026-12-13T08:00:00.1Z stdout F serving\n", 10},
                     {"0.log.20261213-070000.gz", Gzip(kCriStarted + kCriFatal), 70}},
                    {"DIR/0.log", "-e", "FATAL", "-ok", "Service started", "-rotated", "4"},
                    false,
                    1,
                    ""},
        // kubelet compresses the older rotated file after the newer one was last written.
        HistoryCase{"kubelet's older file, compressed last, is walked after the newer one",
                    {{"0.log", "", 0},
                     {"0.log.20261213-080000", kCriStarted + kCriFatal, 10},
                     {"0.log.20261213-070000.gz", Gzip(kCriStarted), 5}},
                    {"DIR/0.log", "-e", "FATAL", "-ok", "Service started", "-rotated", "4"},
                    false,
                    1,
                    ""},
        HistoryCase{"kubelet's newer file decides before the older one compressed last",
                    {{"0.log", "", 0},
                     {"0.log.20261213-080000", kCriFatal + kCriStarted, 10},
                     {"0.log.20261213-070000.gz", Gzip(kCriFatal), 5}},
                    {"DIR/0.log", "-e", "FATAL", "-ok", "Service started", "-rotated", "4"},
                    false,
                    0,
                    ""},
        HistoryCase{"the log of the container's earlier run, 0.log, is no history of 1.log",
                    {{"1.log", "2026-12-13T08:01:00.1Z stdout F serving\n", 0},
                     {"0.log", kCriFatal, 5}},
                    {"DIR/1.log", "-e", "FATAL", "-rotated", "4"},
                    false,
                    0,
                    ""},
        HistoryCase{"Docker's json-file log just rotated, the FATAL line in .1",
                    {{kDockerId + "-json.log", "", 0},
                     {kDockerId + "-json.log.1", kJsonStarted + kJsonFatal, 10}},
                    {"-f", "DIR/" + kDockerId + "-json.log", "-e", "FATAL", "-o", "Service started",
                     "-r", "4"},
                    true,
                    2,
                    "QUILLORY CRITICAL - error string \"FATAL\" found 1 line(s) from the bottom "
                    "of DIR/" + kDockerId + "-json.log.1: [" +
                        kJsonFatal.substr(0, kJsonFatal.size() - 1) +
                        "] | lines=1;;;0 time=Ts;;;0\n"},
        HistoryCase{"Docker's compressed file answers for a missing log",
                    {{kDockerId + "-json.log.1", "{\"log\":\"serving\\n\"}\n", 10},
                     {kDockerId + "-json.log.2.gz", Gzip(kJsonFatal + kJsonStarted), 20}},
                    {"DIR/" + kDockerId + "-json.log", "-e", "FATAL", "-ok", "Service started",
                     "-rotated", "4"},
                    false,
                    0,
                    ""}));

// A value that is no number, 0, negative or missing is a command line that cannot be used.
TEST_F(Cli, BadHistoryValuesShowTheUsageScreen) {
    // Only the first line of each run is compared exactly; the rest need only contain "Usage:". A
    // value that is missing has a message of its own.
    const std::string log = Log(kFatal);
    const struct {
        std::vector<std::string> arguments;
        std::string firstLine;
    } cases[] = {
        {{log, "-e", "FATAL", "-rotated", "0"},
         "The number after -rotated must be a whole number from 1 to 1000, not \"0\"."},
        {{log, "-e", "FATAL", "-rotated", "-2"},
         "The number after -rotated must be a whole number from 1 to 1000, not \"-2\"."},
        {{log, "-e", "FATAL", "-maxage", "five"},
         "The number after -maxage must be a whole number from 1 to 5256000, not \"five\"."},
        {{log, "-e", "FATAL", "-maxage"}, "Missing number after -maxage."},
    };
    for (const auto& c : cases) {
        const ProcessResult result = Run(c.arguments);
        EXPECT_EQ(result.out.substr(0, result.out.find('\n')), c.firstLine);
        EXPECT_NE(result.out.find("Usage:"), std::string::npos);
        EXPECT_EQ(result.status, 255);
    }
}

namespace {

// The local date `days` before today, as $YEAR4$MONTH$DAY gives it.
std::string LocalYmd(int days) {
    // Moves to local noon of today, then back by whole days. Adding (12 - 23) hours and taking off
    // 30 minutes turns 23:30 into 12:00, and days 1 then takes off 86400 s. Starting from noon, a
    // day of 23 or 25 hours still lands on the intended date.
    std::time_t moment = std::time(nullptr);
    // The result of localtime is copied at once, since the next call may overwrite the same static
    // object.
    std::tm local = *std::localtime(&moment);
    moment += (12 - local.tm_hour) * 3600 - local.tm_min * 60 - local.tm_sec - days * 86400;
    local = *std::localtime(&moment);
    char text[16];
    // %Y%m%d gives eight digits, well within the 16 bytes.
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

} // namespace

// With $DAY in the name, today's log does not exist until its first line, and then may hold
// nothing that decides: yesterday's log is its predecessor either way.
TEST_F(Cli, AfterMidnightYesterdaysLogDecides) {
    // today is taken once before the runs. If the date has changed by the end, the test is skipped
    // rather than judged on files named for another day.
    const std::string today = LocalYmd(0);
    // Each last written on its own day: written just now, the older day's file could be the
    // newer by a tick of the file system's clock, and predecessors go newest write first.
    const auto now = std::filesystem::file_time_type::clock::now();
    // Yesterday's file ends in FATAL and decides 1 whenever today's log is missing or quiet. The
    // file of three days ago, the second predecessor under -rotated 2, would only be walked if
    // yesterday's decided nothing.
    std::filesystem::last_write_time(Log(kStarted + kFatal, "app-" + LocalYmd(1) + ".log"),
                                     now - std::chrono::hours(24));
    std::filesystem::last_write_time(Log(kStarted, "app-" + LocalYmd(3) + ".log"),
                                     now - std::chrono::hours(72));
    const std::vector<std::string> arguments = {dir.Name("app-$YEAR4$MONTH$DAY.log"), "-e", "FATAL",
                                                "-ok", "Service started", "-rotated", "2"};
    // Three runs with the same arguments. Today's log is first missing, then holds only a quiet
    // line, then ends in Started. Only the last run is answered by today's log, with 0.
    const ProcessResult missing = Run(arguments);
    Log("INFO quiet\n", "app-" + today + ".log");
    const ProcessResult quiet = Run(arguments);
    Log("INFO quiet\n" + kStarted, "app-" + today + ".log");
    const ProcessResult started = Run(arguments);
    if (LocalYmd(0) != today)
        GTEST_SKIP() << "the date changed while the checks ran";
    EXPECT_EQ(missing.status, 1) << missing.out;
    EXPECT_EQ(quiet.status, 1) << quiet.out;
    EXPECT_EQ(started.status, 0) << started.out;
}

// logrotate's olddir, or a guess that went wrong: the user names the folder of the rotated
// files, where every name is taken.
TEST_F(Cli, RotatedFilesInAFolderTheUserNames) {
    // The log is empty, so a predecessor must decide every case that gets as far as a walk.
    Log("");
    std::filesystem::create_directory(dir.Name("old"));
    Log(kFatal, "old/app.log-20261215");
    // Dated 10 minutes ahead, app-2.log is the newest file once the log's own folder is named, and
    // its Started line answers OK with status 0.
    std::filesystem::last_write_time(Log(kStarted, "app-2.log"),
                                     std::filesystem::file_time_type::clock::now() +
                                         std::chrono::minutes(10));
    const std::string log = dir.Name("app.log");
    const std::string old = dir.Name("old");
    const std::string usage = "Usage:";
    // quillory gives 255 both for a command line it cannot use and for a folder it cannot list.
    // check_quillory gives UNKNOWN, 3, for both, and puts the log's name before the listing
    // failure.
    const struct {
        std::vector<std::string> arguments;
        bool plugin;
        int status;
        // The output's first line, without the plugin's performance data; or its start, before
        // the system's own text.
        std::string first;
    } cases[] = {
        {{log, "-e", "FATAL", "-rotated", "4", "-RotatedDir", old}, false, 1, ""},
        {{"-f", log, "-e", "FATAL", "-r", "4", "--rotated-dir=" + old},
         true,
         2,
         "QUILLORY CRITICAL - error string \"FATAL\" found 1 line(s) from the bottom of " +
             dir.Name("old") + static_cast<char>(std::filesystem::path::preferred_separator) +
             "app.log-20261215: [2026-12-13 09:00:00 FATAL Out of memory]"},
        // The log's own folder, named: the other log's name is taken too.
        {{"-f", log, "-e", "FATAL", "-o", "Service started", "-r", "4", "--rotated-dir",
          dir.Path()},
         true,
         0,
         "QUILLORY OK - ok string \"Service started\" found 1 line(s) from the bottom of " +
             dir.Name("app-2.log") + ": [2026-12-13 09:05:00 Service started]"},
        {{log, "-e", "FATAL", "-rotated", "4", "-rotateddir", dir.Name("none")},
         false,
         255,
         "Unable to list the folder \"" + dir.Name("none") + "\" for the rotated files: "},
        {{"-f", log, "-e", "FATAL", "-r", "4", "--rotated-dir=" + dir.Name("none")},
         true,
         3,
         "QUILLORY UNKNOWN - " + log + ": Unable to list the folder \"" + dir.Name("none") +
             "\" for the rotated files: "},
        {{log, "-e", "FATAL", "-rotated", "4", "-rotateddir"},
         false,
         255,
         "Missing folder after -rotateddir."},
        {{log, "-e", "FATAL", "-rotateddir", old}, false, 255, "-rotateddir needs -rotated."},
        {{"-f", log, "-e", "FATAL", "--rotated-dir=" + old},
         true,
         3,
         "QUILLORY UNKNOWN - --rotated-dir needs a number of rotated files (-r COUNT); see "
         "check_quillory --help."},
        {{"-f", log, "-e", "FATAL", "-r", "4", "--rotated-dir="},
         true,
         3,
         "QUILLORY UNKNOWN - The folder given with --rotated-dir is empty; see check_quillory "
         "--help."},
    };
    for (const auto& c : cases) {
        const ProcessResult result =
            Run(c.arguments, {}, c.plugin ? QUILLORY_PLUGIN_BINARY : QUILLORY_BINARY);
        // For empty output find gives npos, and substr then takes the whole of it, which here is
        // nothing.
        const std::string first = result.out.substr(0, result.out.find('\n'));
        // An expectation ending in ": " is matched only as a prefix, since the system's reason for
        // the failed listing follows it. Any other expectation is compared with the first line up
        // to " | ", or with the whole line when it has none. The size check keeps the empty
        // expectation out of the prefix case.
        const bool start = c.first.size() > 2 && c.first.compare(c.first.size() - 2, 2, ": ") == 0;
        EXPECT_EQ(first.substr(0, start ? c.first.size() : first.find(" | ")), c.first)
            << c.arguments.back();
        EXPECT_EQ(result.status, c.status) << result.out;
    }
}
