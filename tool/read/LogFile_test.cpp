#include "tool/read/LogFile.h"

#include <cstdio>
#include <gtest/gtest.h>

#include "base/Error.h"
#include "platform/FileSystem.h"
#include "tests/support/TempDir.h"
#include "tool/walk/BlockWalk.h"
#include "tool/walk/LineMatch.h"

namespace {

int Verdict(const LogFile& log, std::uint64_t size) {
    const std::vector<std::string> errors{"FATAL"}, oks{"Service started"};
    LineSignal signal;
    signal.connect(
        sigc::bind(sigc::ptr_fun(&MatchLine), std::cref(errors), std::cref(oks), false));
    long long lines = 0;
    BlockSizes small;
    small.first = small.largest = 64;
    return WalkBlocksFromBottom(
        [&log](std::uint64_t offset, char* bytes, std::size_t wanted) {
            return log.ReadAt(offset, bytes, wanted);
        },
        size, signal, lines, small);
}

} // namespace

// logrotate's create mode renames the log and makes a new one while a check may hold it open:
// the rename must go through, and the check must go on reading the log it opened.
TEST(LogFile, ALogRenamedAwayWhileHeldOpenIsReadToItsEnd) {
    TempDir dir;
    std::string old = "Service started\n";
    while (old.size() < 4096)
        old += "request served\n";
    old += "FATAL Out of memory\n";
    const std::string name = dir.WriteFile("app.log", old);
    const LogFile log(name);
    ASSERT_EQ(std::rename(name.c_str(), dir.Name("app.log.1").c_str()), 0);
    dir.WriteFile("app.log", "Service started\n");
    EXPECT_EQ(log.Size(), old.size());
    EXPECT_EQ(Verdict(log, log.Size()), 1);
}

// The second reader's handle is to the file the check opened, never to what now has its name.
TEST(LogFile, ASecondHandleIsToTheSameFileOrNone) {
    TempDir dir;
    const std::string name = dir.WriteFile("app.log", "0123456789");
    const LogFile log(name);
    ASSERT_EQ(std::rename(name.c_str(), dir.Name("app.log.1").c_str()), 0);
    dir.WriteFile("app.log", "new");
    const std::unique_ptr<LogFile> second = log.Reopen();
    // Only Wine, whose reopening follows the name, may have to refuse one.
    ASSERT_TRUE(second != nullptr || Platform::HasDriveNames);
    if (second == nullptr)
        return;
    EXPECT_EQ(second->Size(), 10u);
    char bytes[4] = {};
    EXPECT_EQ(second->ReadAt(6, bytes, 4), 4u);
    EXPECT_EQ(std::string(bytes, 4), "6789");
}

TEST(LogFile, ALogThatCannotBeOpenedSaysWhy) {
    TempDir dir;
    try {
        const LogFile log(dir.Name("missing.log"));
        FAIL() << "opened a log that is not there";
    } catch (const Brix::Error& error) {
        EXPECT_EQ(error.GetText().rfind("Unable to open the file: ", 0), 0u) << error.GetText();
    }
}
