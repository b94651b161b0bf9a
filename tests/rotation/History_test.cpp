// One verdict across a log's history, under the real logrotate. A service wrote its log, then
// "FATAL Out of memory", then hung: it writes nothing more. However logrotate rotates the log, a
// check that may walk four rotated files must answer 1 from the file that holds the failure,
// until the service restarts; then 0 from its start line, also once that line is rotated in
// turn. A check of the log alone loses the failure at the first rotation. The program ends with
// a table of the verdicts.

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "tests/cli/CliFixture.h"
#include "tests/rotation/Writer.h"
#include "tests/support/CaseName.h"

namespace {

// How logrotate rotates the log.
struct Scheme {
    const char* title;
    const char* directives; // logrotate's, one a line
    bool keepsLog;          // there is a log after each rotation (create, copytruncate)
    bool dated;             // dateext: the rotated files are named by the time of the rotation
    bool compress;
    bool delaycompress;
};

void PrintTo(const Scheme& scheme, std::ostream* out) {
    *out << scheme.title;
}

const std::string kError = "FATAL";
const std::string kOk = "Service started";
// The lines that decide, as the service writes them: its fourth line, and the first line after
// its restart.
const std::string kFailureLine = "2026-12-13 09:00:00.003 worker 0 FATAL Out of memory";
const std::string kStartLine = "2026-12-13 09:00:00.000 worker 0 INFO Service started";
constexpr int kRotated = 4; // how many rotated files a check of the history may walk

// Dated rotations run on a fake clock, a day apart from 2026-12-13 03:00 UTC as daily rotations
// are: logrotate refuses to rotate to a name that is taken, and the real clock need not have
// reached the next second.
constexpr std::time_t kFirstRotation = 1797130800;
constexpr std::time_t kDay = 86400;

std::time_t RotationTime(int rotation) {
    return kFirstRotation + (rotation - 1) * kDay;
}

std::string Utc(std::time_t at, const char* format) {
    std::tm date{};
    gmtime_r(&at, &date);
    char text[32];
    std::strftime(text, sizeof text, format, &date);
    return text;
}

// The name that rotation number `rotation` (from 1) gave the log, once `rotations` were made.
std::string RotatedName(const Scheme& scheme, int rotation, int rotations) {
    std::string name = "app.log";
    if (scheme.dated)
        name += Utc(RotationTime(rotation), "-%Y%m%d-") + std::to_string(RotationTime(rotation));
    else
        name += "." + std::to_string(rotations - rotation + 1);
    // delaycompress leaves the newest rotated file as it is until the next rotation.
    if (scheme.compress && !(scheme.delaycompress && rotation == rotations))
        name += ".gz";
    return name;
}

std::string ReadAll(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// What a verbose check said.
struct Check {
    int status = -1;
    std::string out;
    bool logMissing = false;         // it was told that the log does not exist
    std::vector<std::string> walked; // the rotated files it walked after the log, by name
    std::string matched;             // "error", "ok", or "" when no line decided
    std::string line;                // the deciding line

    std::string DecidedIn() const { return walked.empty() ? "app.log" : walked.back(); }
};

Check Parse(const ProcessResult& result, const std::string& log) {
    Check check;
    check.status = result.status;
    check.out = result.out;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        const std::string walking = "Using rotated file \"";
        const std::string matched = "Matched an ";
        if (line == "File \"" + log + "\" does not exist.") {
            check.logMissing = true;
        } else if (StartsWith(line, walking)) {
            const std::string path = line.substr(walking.size(), line.rfind('"') - walking.size());
            check.walked.push_back(path.substr(path.rfind('/') + 1));
        } else if (StartsWith(line, matched)) {
            check.matched =
                line.substr(matched.size(), line.find(' ', matched.size()) - matched.size());
            const std::size_t open = line.find(": [");
            if (open != std::string::npos && line.back() == ']')
                check.line = line.substr(open + 3, line.size() - open - 4);
        }
    }
    return check;
}

// A verdict for the table: the status and where it came from.
std::string Describe(const Check& check) {
    std::string text = std::to_string(check.status);
    if (!check.matched.empty())
        return text + " " + check.DecidedIn();
    if (check.status == 255)
        return text +
               (check.out.find("Unable to access file") != std::string::npos ? " no log" : "");
    return text + " nothing decides";
}

// The table that the program prints at its end.
struct Row {
    std::string scheme, rotations, history, short_, alone, restarted, rotatedHistory, rotatedAlone;
};

std::vector<Row>& Rows() {
    static std::vector<Row> rows;
    return rows;
}

class Table : public ::testing::Environment {
  public:
    void TearDown() override {
        if (Rows().empty())
            return;
        std::vector<Row> all{{"logrotate", "rotations", "-rotated 4", "-rotated rotations-1",
                              "no -rotated", "restarted: -rotated 4",
                              "restarted, rotated: -rotated 4", "and no -rotated"}};
        all.insert(all.end(), Rows().begin(), Rows().end());
        std::vector<std::size_t> widths(8, 0);
        const auto cells = [](const Row& row) {
            return std::vector<std::string>{row.scheme,         row.rotations,   row.history,
                                            row.short_,         row.alone,       row.restarted,
                                            row.rotatedHistory, row.rotatedAlone};
        };
        for (const Row& row : all)
            for (std::size_t i = 0; i < widths.size(); ++i)
                widths[i] = std::max(widths[i], cells(row)[i].size());
        std::cout << "\nOne verdict across the log's history (status and the file that decided):\n";
        for (const Row& row : all) {
            const std::vector<std::string> line = cells(row);
            std::string text;
            for (std::size_t i = 0; i < line.size(); ++i)
                text +=
                    (i == 0 ? "" : " | ") + line[i] + std::string(widths[i] - line[i].size(), ' ');
            std::cout << text.substr(0, text.find_last_not_of(' ') + 1) << "\n";
        }
        std::cout << std::endl;
    }
};

::testing::Environment* const kTable = ::testing::AddGlobalTestEnvironment(new Table);

} // namespace

class RotationHistory : public Cli {
  protected:
    void SetUp() override {
        if (::access(QUILLORY_LOGROTATE, X_OK) != 0)
            GTEST_SKIP() << "logrotate is not installed";
    }

    // A log of its own in a folder of its own, not yet written, and not rotated.
    void NewHistory(const std::string& name) {
        service.reset();
        folder = dir.Name(name);
        std::filesystem::create_directory(folder);
        log = folder + "/app.log";
        config = dir.Name(name + ".conf");
        state = dir.Name(name + ".state");
        rotations = 0;
    }

    // The service writes a few lines, then its failure, then nothing more.
    void ServiceFails() {
        service = std::make_unique<Writer>("append", log);
        for (const char* line : {"INFO Listening on port 8080", "INFO request served",
                                 "INFO request served", "FATAL Out of memory"})
            service->Order(std::string("line ") + line);
    }

    // Its supervisor ends it and starts it again; it appends its start line to the log.
    void ServiceRestarts() {
        service.reset();
        service = std::make_unique<Writer>("append", log);
        service->Order("line INFO " + kOk);
    }

    Check Quillory(const std::vector<std::string>& options) const {
        std::vector<std::string> arguments{log, "-e", kError, "-ok", kOk, "-v"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return Parse(Run(arguments), log);
    }
    Check WithHistory(int rotated = kRotated) const {
        return Quillory({"-rotated", std::to_string(rotated)});
    }
    Check LogAlone() const { return Quillory({}); }

    // The check walked the log, then `walked`, and ended in `status`, decided by the failure
    // ("error"), by the start line ("ok") or by nothing ("").
    void ExpectWalk(const Check& check, int status, const std::vector<std::string>& walked,
                    const std::string& matched) const {
        EXPECT_EQ(check.status, status) << check.out;
        EXPECT_EQ(check.logMissing, !std::filesystem::exists(log)) << check.out;
        EXPECT_EQ(check.walked, walked) << check.out;
        EXPECT_EQ(check.matched, matched) << check.out;
        EXPECT_EQ(check.line, matched == "error" ? kFailureLine
                              : matched == "ok"  ? kStartLine
                                                 : "")
            << check.out;
    }

    // The check of the log alone ended in `status`, with what the reference model of the line
    // rules says of the log as it stands, or that there is no log.
    void ExpectLogAlone(const Check& check, int status) const {
        EXPECT_EQ(check.status, status) << check.out;
        std::string expected;
        if (status == 255) {
            const std::string echo = VerboseRun(log, "", 0, kError, kOk);
            expected = echo.substr(0, echo.find("Done.")) + "Unable to access file \"" + log +
                       "\".\n\nDone. Return value is -1.\n";
        } else {
            const std::string bytes = ReadAll(log);
            const std::string scan = bytes.empty()
                                         ? "File \"" + log + "\" is empty.\n\n"
                                         : VerboseScan(LineRules::DecideFromBottom(
                                               LineRules::LinesFromBottom(bytes), {kError}, {kOk}));
            expected = VerboseRun(log, scan, status, kError, kOk);
        }
        EXPECT_EQ(check.out, expected);
    }

    std::string folder, log, config, state;
    int rotations = 0; // made by logrotate in this history
    std::unique_ptr<Writer> service;
};

class RotationSchemes : public RotationHistory, public ::testing::WithParamInterface<Scheme> {
  protected:
    void Configure() const {
        std::ofstream conf(config);
        conf << log << " {\n";
        std::istringstream directives(GetParam().directives);
        for (std::string directive; std::getline(directives, directive);)
            conf << "    " << directive << "\n";
        conf << "    rotate 5\n    missingok\n}\n";
    }

    // One forced run of logrotate. Without a log it rotates nothing (missingok).
    void Rotate() {
        const bool rotates = GetParam().keepsLog || std::filesystem::exists(log);
        std::vector<std::string> environment;
        if (GetParam().dated)
            environment = {"LD_PRELOAD=" QUILLORY_FAKETIME,
                           "FAKETIME=@" + Utc(RotationTime(rotations + 1), "%Y-%m-%d %H:%M:%S"),
                           "NO_FAKE_STAT=1", "TZ=UTC"};
        const ProcessResult result =
            RunProgram(QUILLORY_LOGROTATE, {"-f", "-s", state, config}, environment);
        ASSERT_EQ(result.status, 0) << result.out << result.err;
        if (rotates)
            ++rotations;
        if (rotations > 0) {
            const std::string newest = RotatedName(GetParam(), rotations, rotations);
            ASSERT_TRUE(std::filesystem::exists(folder + "/" + newest))
                << "logrotate made something else than " << newest;
        }
    }

    // The rotated files, newest first, from the one of rotation `last` to that of rotation `first`.
    std::vector<std::string> Rotated(int last, int first) const {
        std::vector<std::string> names;
        for (int rotation = last; rotation >= first; --rotation)
            names.push_back(RotatedName(GetParam(), rotation, rotations));
        return names;
    }
};

TEST_P(RotationSchemes, OneVerdictUntilTheServiceRestarts) {
    const Scheme& scheme = GetParam();
    if (scheme.dated && ::access(QUILLORY_FAKETIME, R_OK) != 0)
        GTEST_SKIP() << "libfaketime is not installed: " << QUILLORY_FAKETIME;
    for (int asked = 1; asked <= 3; ++asked) {
        SCOPED_TRACE(std::to_string(asked) + " rotation(s), then a restart");
        NewHistory("rotated-" + std::to_string(asked));
        Configure();
        ServiceFails();
        ExpectWalk(WithHistory(), 1, {}, "error");
        ExpectLogAlone(LogAlone(), 1);
        Row row;
        row.scheme = scheme.title;
        row.rotations = std::to_string(asked);
        for (int run = 1; run <= asked; ++run) {
            Rotate();
            if (HasFatalFailure())
                return;
            // Every rotated file is walked, newest first: the failure is in the first one made.
            const Check history = WithHistory();
            ExpectWalk(history, 1, Rotated(rotations, 1), "error");
            const Check alone = LogAlone();
            ExpectLogAlone(alone, scheme.keepsLog ? 0 : 255);
            row.history = Describe(history);
            row.alone = Describe(alone);
        }
        if (rotations != asked)
            row.rotations += " (" + std::to_string(rotations) + " made)";
        // One rotated file too few to reach the failure: nothing decides.
        row.short_ = "-";
        if (rotations > 1) {
            const Check short_ = WithHistory(rotations - 1);
            ExpectWalk(short_, 0, Rotated(rotations, 2), "");
            row.short_ = Describe(short_);
        }

        ServiceRestarts();
        const Check restarted = WithHistory();
        ExpectWalk(restarted, 0, {}, "ok");
        ExpectLogAlone(LogAlone(), 0);
        row.restarted = Describe(restarted);

        // The start line is rotated in turn, and still comes before the failure.
        Rotate();
        if (HasFatalFailure())
            return;
        const Check history = WithHistory();
        ExpectWalk(history, 0, Rotated(rotations, rotations), "ok");
        const Check alone = LogAlone();
        ExpectLogAlone(alone, scheme.keepsLog ? 0 : 255);
        row.rotatedHistory = Describe(history);
        row.rotatedAlone = Describe(alone);
        Rows().push_back(row);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, RotationSchemes,
    ::testing::Values(
        Scheme{"numbered, create, compress, delaycompress", "create\ncompress\ndelaycompress", true,
               false, true, true},
        Scheme{"dateext, create, compress", "create\ncompress\ndateext\ndateformat -%Y%m%d-%s",
               true, true, true, false},
        Scheme{"create", "create", true, false, false, false},
        Scheme{"copytruncate", "copytruncate", true, false, false, false},
        Scheme{"ifempty, create, compress", "ifempty\ncreate\ncompress", true, false, true, false},
        // logrotate's own default: the service makes its log, and a missing one is not rotated.
        Scheme{"nocreate, compress", "nocreate\ncompress", false, false, true, false}),
    [](const ::testing::TestParamInfo<Scheme>& info) { return CaseName(info.param.title); });

// The instant of a create rotation between logrotate's rename of the log and its creation of
// a new one, made by hand: there is no log, and the failure is in app.log.1.
TEST_F(RotationHistory, BetweenTheRenameAndTheCreate) {
    NewHistory("renamed");
    ServiceFails();
    std::filesystem::rename(log, folder + "/app.log.1");
    const Check history = WithHistory();
    ExpectWalk(history, 1, {"app.log.1"}, "error");
    const Check alone = LogAlone();
    ExpectLogAlone(alone, 255);
    Rows().push_back({"create, renamed, not yet created", "1", Describe(history), "-",
                      Describe(alone), "-", "-", "-"});
}

namespace {

// One forced run of logrotate on `config`, at the fake time `at` when it is not 0.
ProcessResult RunLogrotate(const std::string& config, const std::string& state, std::time_t at) {
    std::vector<std::string> environment;
    if (at != 0)
        environment = {"LD_PRELOAD=" QUILLORY_FAKETIME, "FAKETIME=@" + Utc(at, "%Y-%m-%d %H:%M:%S"),
                       "NO_FAKE_STAT=1", "TZ=UTC"};
    return RunProgram(QUILLORY_LOGROTATE, {"-f", "-s", state, config}, environment);
}

// A second instance of the service writes app-2.log beside the log, well after logrotate
// created the log, and all is well with it.
void AnotherLogBeside(const std::string& folder) {
    const std::string other = folder + "/app-2.log";
    std::ofstream(other) << kStartLine << "\n";
    std::filesystem::last_write_time(other, std::filesystem::file_time_type::clock::now() +
                                                std::chrono::minutes(10));
}

} // namespace

// Whatever the scheme, the other log is never taken for a rotated file of this one.
TEST_P(RotationSchemes, AnotherLogBesideTheLogIsNone) {
    const Scheme& scheme = GetParam();
    if (scheme.dated && ::access(QUILLORY_FAKETIME, R_OK) != 0)
        GTEST_SKIP() << "libfaketime is not installed: " << QUILLORY_FAKETIME;
    NewHistory("sibling");
    Configure();
    ServiceFails();
    for (int run = 1; run <= 2; ++run) {
        Rotate();
        if (HasFatalFailure())
            return;
    }
    AnotherLogBeside(folder);
    const Check history = WithHistory();
    ExpectWalk(history, 1, Rotated(rotations, 1), "error");
    Rows().push_back({std::string(scheme.title) + "; another log, app-2.log, beside",
                      std::to_string(rotations), Describe(history), "-", Describe(LogAlone()), "-",
                      "-", "-"});
}

// Dated names that another log may bear too (app-14.log): they are taken when their files were
// last written before logrotate created the log, compressed a moment after it or not.
TEST_F(RotationHistory, NamesAnotherLogMayBear) {
    if (::access(QUILLORY_FAKETIME, R_OK) != 0)
        GTEST_SKIP() << "libfaketime is not installed: " << QUILLORY_FAKETIME;
    NewHistory("ambiguous");
    std::ofstream(config) << log << " {\n    create\n    compress\n    delaycompress\n"
                          << "    dateext\n    dateformat -%d\n    extension .log\n"
                          << "    rotate 5\n    missingok\n}\n";
    ServiceFails();
    for (int run = 1; run <= 2; ++run) {
        const ProcessResult rotated = RunLogrotate(config, state, RotationTime(run));
        ASSERT_EQ(rotated.status, 0) << rotated.out << rotated.err;
    }
    ASSERT_TRUE(std::filesystem::exists(folder + "/app-13.log.gz"));
    AnotherLogBeside(folder);
    const Check history = WithHistory();
    ExpectWalk(history, 1, {"app-14.log", "app-13.log.gz"}, "error");
    Rows().push_back({"dateformat -%d, extension .log, compress, delaycompress; app-2.log beside",
                      "2", Describe(history), "-", Describe(LogAlone()), "-", "-", "-"});
}

// logrotate's olddir moves the rotated files to a folder of their own, which the user names.
TEST_F(RotationHistory, OlddirNamedByTheUser) {
    NewHistory("olddir");
    std::filesystem::create_directory(folder + "/old");
    std::ofstream(config) << log << " {\n    olddir old\n    create\n    compress\n"
                          << "    rotate 5\n    missingok\n}\n";
    ServiceFails();
    const ProcessResult rotated = RunLogrotate(config, state, 0);
    ASSERT_EQ(rotated.status, 0) << rotated.out << rotated.err;
    ASSERT_TRUE(std::filesystem::exists(folder + "/old/app.log.1.gz"));
    // Beside the log there is nothing to walk: its empty self decides nothing.
    ExpectWalk(WithHistory(), 0, {}, "");
    const Check history = Quillory({"-rotated", "4", "-rotateddir", folder + "/old"});
    ExpectWalk(history, 1, {"app.log.1.gz"}, "error");
    Rows().push_back({"olddir old, create, compress: -rotateddir old", "1", Describe(history), "-",
                      Describe(LogAlone()), "-", "-", "-"});
}

// A failed deploy removed the log after a rotation: the rotated file still answers, and
// -maxage tells that nobody writes it; the plugin says that the log is missing.
TEST_F(RotationHistory, TheLogDeletedAfterARotation) {
    NewHistory("deleted");
    std::ofstream(config) << log << " {\n    create\n    rotate 5\n    missingok\n}\n";
    service = std::make_unique<Writer>("append", log);
    service->Order("line INFO " + kOk);
    service.reset();
    const ProcessResult rotated = RunLogrotate(config, state, 0);
    ASSERT_EQ(rotated.status, 0) << rotated.out << rotated.err;
    std::filesystem::remove(log);
    const Check history = WithHistory();
    ExpectWalk(history, 0, {"app.log.1"}, "ok");
    std::filesystem::last_write_time(folder + "/app.log.1",
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::hours(2));
    const Check stale = Quillory({"-rotated", "4", "-maxage", "60"});
    EXPECT_EQ(stale.status, 1) << stale.out;
    const ProcessResult plugin =
        Run({"-f", log, "-e", kError, "-o", kOk, "-r", "4"}, {}, QUILLORY_PLUGIN_BINARY);
    EXPECT_EQ(plugin.status, 0);
    EXPECT_EQ(plugin.out.substr(0, plugin.out.find(" | ")),
              "QUILLORY OK - " + log + " does not exist; ok string \"" + kOk +
                  "\" found 1 line(s) from the bottom of " + folder + "/app.log.1: [" + kStartLine +
                  "]");
    Rows().push_back({"create, then the log deleted: -rotated 4 (-maxage 60 two hours on)", "1",
                      Describe(history) + " (" + std::to_string(stale.status) + ")", "-",
                      Describe(LogAlone()), "-", "-", "-"});
}
