/*
 * Checks on a POSIX file system that WriteTextfile replaces its file whole and leaves it with mode
 * 0644. It also checks that no temporary stays beside it, and that a non-empty folder at the path
 * or a missing parent folder makes the call fail without leaving anything new in the folder.
 */
#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "plugin/PrometheusText.h"
#include "tests/support/TempDir.h"

namespace {

// Lists a folder's entries without those whose name starts with '.', which drops . and .. as well
// as any hidden file.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.')
            names.push_back(entry->d_name);
    ::closedir(dir);
    return names;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The mask 07777 keeps the permission bits together with setuid, setgid and sticky, and drops the
// file type.
mode_t Mode(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

} // namespace

TEST(Textfile, ReplacesTheFileWholeAndLeavesNothingElseBehind) {
    const TempDir dir;
    const std::string file = dir.Name("quillory.prom");
    EXPECT_EQ(WriteTextfile(file, "first\n"), "");
    EXPECT_EQ(Mode(file), 0644u) << "private while written, then readable by the collector";
    EXPECT_EQ(WriteTextfile(file, "second\n"), "");
    EXPECT_EQ(Read(file), "second\n");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"quillory.prom"});

    const std::string folder = dir.Name("taken.prom");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    dir.WriteFile("taken.prom/x", "");
    // The move cannot replace a folder that holds a file, so the call reports a failure, and the
    // later name check shows that its temporary was removed.
    EXPECT_NE(WriteTextfile(folder, "third\n"), "") << "a folder that is not empty stays";
    EXPECT_EQ(WriteTextfile(dir.Name("none/q.prom"), "x"), "No such file or directory");
    auto names = Names(dir.Path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"quillory.prom", "taken.prom"}));
}
