#include "tool/read/Predecessors.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

#include "base/Error.h"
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

namespace {

// The moment the file system gives as the file's creation; 0 where it keeps none.
std::uint64_t CreationOf(const std::string& path) {
    WIN32_FIND_DATAA entry{};
    HANDLE search = FindFirstFileA(path.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(search);
    return (std::uint64_t{entry.ftCreationTime.dwHighDateTime} << 32) |
           entry.ftCreationTime.dwLowDateTime;
}

const auto kNow = std::filesystem::file_time_type::clock::now();

std::string MadeAt(const TempDir& dir, const std::string& name, std::chrono::seconds fromNow) {
    const std::string path = dir.WriteFile(name, "x\n");
    std::filesystem::last_write_time(path, kNow + fromNow);
    return path;
}

} // namespace

// orders-2.log is how a rotator may name a predecessor, and how a second instance names its
// own log: beside the log, it is one only when it was last written before the log was created.
TEST(Predecessors, AnotherLogInTheFolderIsNone) {
    TempDir dir;
    const std::string log = dir.WriteFile("orders.log", "");
    const bool creationKnown = CreationOf(log) != 0;
    const std::string one = MadeAt(dir, "orders.log.1", std::chrono::minutes(-60));
    const std::string older = MadeAt(dir, "orders_3.log", std::chrono::minutes(-120));
    const std::string dated = MadeAt(dir, "orders-20261213.log", std::chrono::minutes(30));
    const std::string numbered = MadeAt(dir, "orders.2.log", std::chrono::minutes(20));
    const std::string sibling = MadeAt(dir, "orders-2.log", std::chrono::minutes(10));
    MadeAt(dir, "orders-4.log.gz", std::chrono::minutes(10));
    // Written just after the log was created: a renamed file never is, a compressed one may be.
    MadeAt(dir, "orders-5.log", std::chrono::seconds(30));
    const std::string compressed = MadeAt(dir, "orders-6.log.gz", std::chrono::seconds(30));
    EXPECT_EQ(FindPredecessors(log, {}, 10),
              creationKnown ? (std::vector<std::string>{dated, numbered, compressed, one, older})
                            : (std::vector<std::string>{dated, numbered, one}));
    // Without the log, nothing tells them apart.
    std::filesystem::remove(log);
    EXPECT_EQ(FindPredecessors(log, {}, 10), (std::vector<std::string>{dated, numbered, one}));
    // In a folder the user names, every name is a predecessor; logrotate's olddir is one.
    TempDir old;
    MadeAt(old, "orders-1.log", std::chrono::minutes(40));
    MadeAt(old, "orders.log", std::chrono::minutes(50));
    // Named with the platform's separator after the folder as given.
    EXPECT_EQ(FindPredecessors(log, {}, 3, old.Path()),
              (std::vector<std::string>{old.Name("orders-1.log"), dated, numbered}));
    EXPECT_EQ(FindPredecessors(log, {}, 1, dir.Path()), (std::vector<std::string>{dated}));
    EXPECT_EQ(FindPredecessors(log, {}, 10, dir.Path()).size(), 8U) << sibling;
}

// The rotator numbers or dates the files it makes in one moment: the number or date orders them.
TEST(Predecessors, OneMomentOrderedByNumberOrDate) {
    const struct {
        const char* log;
        std::vector<const char*> newestFirst;
    } cases[] = {
        {"orders.log", {"orders-20261213.log", "orders-20261212.log", "orders-20261130.log"}},
        {"orders.log", {"orders.1.log", "orders.2.log", "orders.10.log"}},
        {"orders.log", {"orders.2026-12-13.log.gz", "orders.2026-12-12.log.gz"}},
        {"app.log", {"app.log.1", "app.log.2.gz", "app.log.10.gz"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string log = Make(dir, c.log, 0);
        std::vector<std::string> expected;
        for (auto name = c.newestFirst.rbegin(); name != c.newestFirst.rend(); ++name)
            expected.insert(expected.begin(), Make(dir, *name, 5));
        EXPECT_EQ(FindPredecessors(log, {}, 10), expected) << c.newestFirst[0];
    }
}

TEST(Predecessors, AFolderThatCannotBeListedIsAFailure) {
    TempDir dir;
    const std::string log = Make(dir, "app.log", 0);
    EXPECT_THROW(FindPredecessors(log, {}, 3, dir.Name("none")), Brix::Error);
    EXPECT_THROW(FindPredecessors(log, {}, 3, log), Brix::Error);
    try {
        FindPredecessors(log, {}, 3, dir.Name("none"));
    } catch (const Brix::Error& error) {
        EXPECT_EQ(error.GetText().rfind("Unable to list the folder \"" + dir.Name("none") +
                                            "\" for the rotated files: ",
                                        0),
                  0U)
            << error.GetText();
    }
}

// Yesterday's file of a dated name, compressed since, by its rotator or by the program.
TEST(Predecessors, EarlierNamesCompressedSince) {
    TempDir dir;
    const std::string log = dir.Name("app-20261214.log");
    Make(dir, "app-20261213.log.gz", 60);
    TempDir old;
    Make(old, "app-20261212.log.gz", 120);
    const std::string yesterday = dir.Name("app-20261213.log.gz");
    const std::string moved = old.Name("app-20261212.log.gz");
    EXPECT_EQ(FindPredecessors(log, {dir.Name("app-20261213.log"), dir.Name("app-20261212.log")},
                               10, old.Path()),
              (std::vector<std::string>{yesterday, moved}));
}
