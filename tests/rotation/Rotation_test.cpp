// quillory under the real logrotate, as a host runs it: a writer writes its log, logrotate
// rotates it, and quillory checks it, all at once. While the writer writes, every check
// must end in a verdict; while it waits, the verdict must be the reference model's on the
// log as it then stands, whatever the rotation did to it.

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/cli/CliFixture.h"
#include "tests/rotation/Writer.h"

namespace {

struct Setting {
    const char* rotation; // logrotate's mode
    const char* writer;   // how the writer opens its log
};

void PrintTo(const Setting& s, std::ostream* out) {
    *out << s.rotation << " with a writer that " << s.writer << "s";
}

std::string ReadAll(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const std::vector<std::string> kErrors{"FATAL"};
const std::vector<std::string> kOks{"Service started"};

} // namespace

class Rotation : public Cli, public ::testing::WithParamInterface<Setting> {
  protected:
    void SetUp() override {
        if (::access(QUILLORY_LOGROTATE, X_OK) != 0)
            GTEST_SKIP() << "logrotate is not installed";
    }

    void Configure(pid_t writer) {
        std::ofstream conf(config);
        conf << log << " {\n    " << GetParam().rotation
             << "\n    rotate 2\n    missingok\n    nocompress\n";
        if (std::string(GetParam().writer) == "reopen")
            conf << "    postrotate\n        kill -HUP " << writer << "\n    endscript\n";
        conf << "}\n";
    }

    void Rotate() {
        const ProcessResult result =
            RunProgram(QUILLORY_LOGROTATE, {"-f", "-s", dir.Name("state"), config});
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        ++rotations;
    }

    ProcessResult Check() const {
        return Run({log, "-e", kErrors[0], "-ok", kOks[0], "-v"});
    }

    // A check while nothing changes the log: the model's verdict on the log as it stands.
    void CheckAgainstTheModel() {
        const ProcessResult result = Check();
        const std::string bytes = ReadAll(log);
        const LineRules::Decision decision =
            LineRules::DecideFromBottom(LineRules::LinesFromBottom(bytes), kErrors, kOks);
        const int status = decision.result == 1 ? 1 : 0;
        const std::string scan =
            bytes.empty() ? "File \"" + log + "\" is empty.\n\n" : VerboseScan(decision);
        ++whileWaiting;
        if (result.status != status || result.out != VerboseRun(log, scan, status, kErrors[0], kOks[0])) {
            ++wrong;
            ADD_FAILURE() << "status " << result.status << " where the model gives " << status
                          << "\n" << result.out;
        }
    }

    // A check while the log is written and rotated: a verdict, or, in the instant that
    // a create rotation has renamed the log away, that it is not there.
    void CheckWhileWritten() {
        const ProcessResult result = Check();
        ++whileWritten;
        if (result.status == 0 || result.status == 1)
            return;
        const bool create = std::string(GetParam().rotation) == "create";
        const std::string gone = VerboseRun(log, "", -1, kErrors[0], kOks[0]);
        const std::string echo = gone.substr(0, gone.find("Done."));
        if (create && result.status == 255 &&
            (result.out == echo + "Unable to access file \"" + log + "\".\n\nDone. Return value is -1.\n" ||
             result.out == echo + "Unable to open the file: The file cannot be found.\n\nDone. Return value is -1.\n"))
            return;
        ++wrong;
        ADD_FAILURE() << "status " << result.status << "\n" << result.out;
    }

    std::string log = dir.Name("app.log");
    std::string config = dir.Name("logrotate.conf");
    std::atomic<int> rotations{0};
    int whileWritten = 0;
    int whileWaiting = 0;
    int wrong = 0;
};

TEST_P(Rotation, EveryCheckEndsInTheRightVerdict) {
    Writer writer(GetParam().writer, log);
    Configure(writer.Pid());
    for (int cycle = 0; cycle < 10; ++cycle) {
        writer.Order("run");
        std::atomic<bool> stop{false};
        std::thread rotator([&] {
            while (!stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(90));
                Rotate();
            }
        });
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        while (std::chrono::steady_clock::now() < until)
            CheckWhileWritten();
        stop = true;
        rotator.join();
        writer.Order("stop");
        // A reopening writer may be between the signal and its next line; one line settles it.
        writer.Order("write 1");
        CheckAgainstTheModel();
        Rotate();
        CheckAgainstTheModel();
        writer.Order("write " + std::to_string(1 + cycle * 7));
        CheckAgainstTheModel();
    }
    std::cout << "logrotate " << GetParam().rotation << ", writer " << GetParam().writer << ": "
              << whileWritten << " checks while written, " << whileWaiting
              << " checks while waiting, " << rotations << " rotations, " << wrong
              << " wrong verdicts\n";
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, Rotation,
                         ::testing::Values(Setting{"copytruncate", "append"},
                                           Setting{"copytruncate", "offset"},
                                           Setting{"copytruncate", "reopen"},
                                           Setting{"create", "append"},
                                           Setting{"create", "offset"},
                                           Setting{"create", "reopen"}));

// A UTF-16LE log under copytruncate: the rotated copy keeps the mark FF FE, and the service
// writes on in UTF-16LE into the log without it; after the next rotation the newest copy lacks
// it too. Its failure must be found all the same, by a check of the log alone and of its history.
class Utf16Copytruncate : public Cli, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        if (::access(QUILLORY_LOGROTATE, X_OK) != 0)
            GTEST_SKIP() << "logrotate is not installed";
        std::ofstream(config) << log
                              << " {\n    copytruncate\n    rotate 4\n    missingok\n"
                                 "    nocompress\n}\n";
    }

    void Rotate() {
        const ProcessResult result =
            RunProgram(QUILLORY_LOGROTATE, {"-f", "-s", dir.Name("state"), config});
        ASSERT_EQ(result.status, 0) << result.out << result.err;
    }

    // The status of a check, and the file whose line decided it.
    std::string Verdict(const std::vector<std::string>& more = {}) const {
        std::vector<std::string> arguments{log, "-e", "FATAL", "-ok", "Service started", "-v"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const ProcessResult result = Run(arguments);
        std::string decided = "app.log";
        const std::string walking = "Using rotated file \"" + dir.Name("");
        for (std::size_t at = result.out.find(walking); at != std::string::npos;
             at = result.out.find(walking, at + 1))
            decided = result.out.substr(at + walking.size(),
                                        result.out.find('"', at + walking.size()) - at -
                                            walking.size());
        if (result.out.find("Matched an ") != std::string::npos)
            return std::to_string(result.status) + " " + decided;
        return std::to_string(result.status) + " nothing decides";
    }

    std::string log = dir.Name("app.log");
    std::string config = dir.Name("logrotate.conf");
};

TEST_P(Utf16Copytruncate, FindsTheFailureWrittenAfterTheRotation) {
    Writer service(GetParam(), log);
    service.Order("line Service started");
    for (int i = 0; i < 20; ++i)
        service.Order("line request served");
    Rotate();
    service.Order("line FATAL Out of memory");
    EXPECT_EQ(Verdict(), "1 app.log");
    EXPECT_EQ(Verdict({"-rotated", "4"}), "1 app.log");
    Rotate();
    service.Order("line request served");
    EXPECT_EQ(Verdict({"-rotated", "4"}), "1 app.log.1");
    service.Order("line FATAL Out of memory");
    EXPECT_EQ(Verdict(), "1 app.log");
    EXPECT_EQ(Verdict({"-encoding", "8bit"}), "0 nothing decides");
}

INSTANTIATE_TEST_SUITE_P(Writers, Utf16Copytruncate, ::testing::Values("append16", "offset16"));
