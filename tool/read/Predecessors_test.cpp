#include "tool/read/Predecessors.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "tests/support/TempDir.h"

TEST(Predecessors, NamesThatRotatorsGive) {
    const struct {
        const char* log;
        const char* name;
        bool predecessor;
    } cases[] = {
        {"app.log", "app.log.1", true},
        {"app.log", "app.log.12.gz", true},
        {"app.log", "app.log-20261213", true},
        {"app.log", "app.log-20261213.gz", true},
        {"app.log", "app.log-20261213-1702345678.xz", true},
        {"app.log", "app.log.2026-12-13", true},
        {"app.log", "app.log_3", true},
        {"orders.log", "orders-20261213.log", true},
        {"orders.log", "orders.1.log", true},
        {"orders.log", "orders.2026-12-13.log.gz", true},
        {"app.log", "app.log", false},
        {"app.log", "app.log.gz", false},
        {"app.log", "app.log.old", false},
        {"app.log", "app.log.1.swp", false},
        {"app.log", "app.log.-1", false},
        {"app.log", "app.log.1-", false},
        {"app.log", "app.log.2026--12", false},
        {"app.log", "app.log1", false},
        {"app.log", "other.log.1", false},
        {"app.log", "app.1.txt", false},
        {"app.log", "app.log.1.gz.tmp", false},
        {"orders.log", "orders-x.log", false},
        {"orders", "orders.1", true},
        {".log", ".1.log", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPredecessorName(c.log, c.name), c.predecessor) << c.log << " " << c.name;
    // Where the file system ignores case, so do the names.
    EXPECT_EQ(IsPredecessorName("App.log", "app.LOG.1"), Platform::NamesIgnoreCase);
    EXPECT_EQ(IsGzipName("APP.LOG.1.GZ"), Platform::NamesIgnoreCase);
    EXPECT_TRUE(IsGzipName("app.log.2.gz"));
    EXPECT_FALSE(IsGzipName("app.log.2"));
    EXPECT_TRUE(IsOtherCompressedName("app.log.2.zst"));
    EXPECT_FALSE(IsOtherCompressedName("app.log.2.gz"));
}

namespace {

const auto kYesterday = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);

// Writes a file and sets its last write to `minutesAgo` before a fixed moment.
std::string Make(const TempDir& dir, const std::string& name, int minutesAgo) {
    const std::string path = dir.WriteFile(name, "x\n");
    std::filesystem::last_write_time(path, kYesterday - std::chrono::minutes(minutesAgo));
    return path;
}

} // namespace

TEST(Predecessors, NewestLastWriteFirstAndNoMoreThanAsked) {
    TempDir dir;
    const std::string log = Make(dir, "app.log", 0);
    const std::string one = Make(dir, "app.log.1", 10);
    const std::string two = Make(dir, "app.log.2.gz", 20);
    const std::string dated = Make(dir, "app-20261201.log", 15);
    Make(dir, "app.log.3.gz", 30);
    Make(dir, "app.log.bak", 1);
    Make(dir, "other.log.1", 1);
    std::filesystem::create_directory(dir.Name("app.log.9"));
    EXPECT_EQ(FindPredecessors(log, {}, 3), (std::vector<std::string>{one, dated, two}));
    EXPECT_EQ(FindPredecessors(log, {}, 1), (std::vector<std::string>{one}));
}

// While logrotate compresses app.log.1, app.log.1.gz stands beside it, half written and
// newer: the whole file is the one to read.
TEST(Predecessors, AFileBeingCompressedIsReadFromItsOriginal) {
    TempDir dir;
    const std::string log = Make(dir, "app.log", 0);
    const std::string one = Make(dir, "app.log.1", 60);
    Make(dir, "app.log.1.gz", -1);
    const std::string two = Make(dir, "app.log.2.gz", 120);
    EXPECT_EQ(FindPredecessors(log, {}, 4), (std::vector<std::string>{one, two}));
}

TEST(Predecessors, FilesOfOneMomentInTheRotatorsOrder) {
    TempDir dir;
    const std::string log = Make(dir, "app.log", 0);
    const std::string two = Make(dir, "app.log.2", 5);
    const std::string ten = Make(dir, "app.log.10", 5);
    const std::string one = Make(dir, "app.log.1", 5);
    EXPECT_EQ(FindPredecessors(log, {}, 5), (std::vector<std::string>{one, two, ten}));
    TempDir dated;
    const std::string daily = Make(dated, "app.log", 0);
    const std::string older = Make(dated, "app.log-20261212", 5);
    const std::string newer = Make(dated, "app.log-20261213", 5);
    EXPECT_EQ(FindPredecessors(daily, {}, 5), (std::vector<std::string>{newer, older}));
}

TEST(Predecessors, EarlierNamesThatExistAndAMissingLog) {
    TempDir dir;
    const std::string log = dir.Name("app-20261214.log"); // not written yet today
    const std::string yesterday = Make(dir, "app-20261213.log", 60);
    Make(dir, "app-20261214.log.1", 30);
    // Found in the log's folder, so named with the separator that the log's name has.
    const std::string rotated = dir.Name("app-20261214.log.1");
    const std::string lastWeek = Make(dir, "app-20261207.log", 600);
    const std::vector<std::string> earlier = {yesterday, dir.Name("app-20261212.log"), lastWeek,
                                              log};
    EXPECT_EQ(FindPredecessors(log, earlier, 10),
              (std::vector<std::string>{rotated, yesterday, lastWeek}));
    EXPECT_TRUE(FindPredecessors(dir.Name("none/app.log"), {}, 3).empty());
}
