#include "tool/read/LogHistory.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tool/walk/LineMatch.h"

namespace {

// Renames one file when another has been walked: the rotator at work during a check.
class RotatorAtWork : public HistoryObserver {
  public:
    RotatorAtWork(std::string after, std::string from, std::string to)
        : after(std::move(after)), from(std::move(from)), to(std::move(to)) {}
    void Walked(const std::string& file, long long, bool) override {
        walked.push_back(file);
        if (file == after)
            std::filesystem::rename(from, to);
    }
    std::vector<std::string> walked;

  private:
    std::string after, from, to;
};

// The history's verdict for the error string FATAL alone.
HistoryVerdict WalkForFatal(const HistoryRequest& request, HistoryObserver& observer) {
    const std::vector<std::string> errors = {"FATAL"}, oks;
    const StringSieve sieve(errors, oks);
    const LineDecider decide(errors, oks);
    LineSignal signal;
    signal.connect([&](const std::string* line, long long) { return decide.Decide(*line).result; });
    return WalkHistoryFromBottom(request, sieve, decide, signal, observer);
}

} // namespace

// A predecessor that was listed and then rotated on is looked for again under its new name.
TEST(LogHistory, APredecessorRotatedOnDuringTheCheckIsFoundAgain) {
    TempDir dir;
    const auto now = std::filesystem::file_time_type::clock::now();
    const char* files[][2] = {{"app.log", ""}, {"app.log.1", "quiet\n"}, {"app.log.2", "FATAL\n"}};
    for (int i = 0; i < 3; ++i)
        std::filesystem::last_write_time(dir.WriteFile(files[i][0], files[i][1]),
                                         now - std::chrono::minutes(10 * i));
    RotatorAtWork rotator(dir.Name("app.log.1"), dir.Name("app.log.2"), dir.Name("app.log.3"));
    HistoryRequest request;
    request.log = dir.Name("app.log");
    request.rotated = 3;
    const HistoryVerdict verdict = WalkForFatal(request, rotator);
    EXPECT_EQ(verdict.result, 1);
    EXPECT_EQ(verdict.file, dir.Name("app.log.3"));
    EXPECT_EQ(rotator.walked, (std::vector<std::string>{dir.Name("app.log"), dir.Name("app.log.1"),
                                                        dir.Name("app.log.3")}));
}

namespace {

// Rotates the log when it has been walked: app.log.1 becomes app.log.2, the log app.log.1, and
// a new log is made, as logrotate's create does.
class RotationAfterTheLog : public HistoryObserver {
  public:
    explicit RotationAfterTheLog(std::string log) : log(std::move(log)) {}
    void Walked(const std::string& file, long long lines, bool) override {
        walked.push_back(file + " " + std::to_string(lines));
        if (file != log || rotated)
            return;
        rotated = true;
        std::filesystem::rename(log + ".1", log + ".2");
        std::filesystem::rename(log, log + ".1");
        std::FILE* created = std::fopen(log.c_str(), "w");
        ASSERT_NE(created, nullptr);
        std::fclose(created);
    }
    std::vector<std::string> walked;

  private:
    std::string log;
    bool rotated = false;
};

} // namespace

// The log just walked, now under a predecessor's name, is not walked again in its place.
TEST(LogHistory, TheLogRotatedDuringTheCheckIsWalkedOnce) {
    TempDir dir;
    const std::string log = dir.WriteFile("app.log", "quiet\nquiet\n");
    std::filesystem::last_write_time(dir.WriteFile("app.log.1", "FATAL\n"),
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::minutes(10));
    RotationAfterTheLog rotator(log);
    HistoryRequest request;
    request.log = log;
    request.rotated = 1;
    const HistoryVerdict verdict = WalkForFatal(request, rotator);
    EXPECT_EQ(verdict.result, 1);
    EXPECT_EQ(verdict.file, log + ".2");
    EXPECT_EQ(rotator.walked, (std::vector<std::string>{log + " 2", log + ".2 1"}));
}
