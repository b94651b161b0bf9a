// Odd names given as the log: every run still ends in the program's own message.

#include <cstdio>
#include <unistd.h>

#include "tests/cli/CliFixture.h"

// make builds the path inside the fixture's folder. message turns that path into the exact output
// expected, and status is the expected exit code.
struct OddName {
    const char* what;
    std::string (*make)(const std::string& dir);
    std::string (*message)(const std::string& name);
    int status;
};

// Google Test uses this to name a failing case by its description instead of dumping the struct's
// bytes.
void PrintTo(const OddName& c, std::ostream* out) {
    *out << c.what;
}

class OddNames : public Cli, public ::testing::WithParamInterface<OddName> {};

TEST_P(OddNames, EndInTheProgramsOwnMessage) {
    const OddName& c = GetParam();
    const std::string name = c.make(dir.Path());
    const ProcessResult result = Run({name, "-e", "Fatal"});
    // The whole output is compared, so any extra text beyond the program's own message fails the
    // case.
    EXPECT_EQ(result.out, c.message(name));
    EXPECT_EQ(result.status, c.status);
}

namespace {
// Only this message repeats the name as given. The others carry the system's reason alone.
std::string Unreachable(const std::string& name) {
    return "Unable to access file \"" + name + "\".\n\n";
}
std::string LoopOfLinks(const std::string&) {
    return "Unable to open the file: The name of the file cannot be resolved.\n\n";
}
std::string TooLong(const std::string&) {
    return "Unable to open the file: The file name is too long.\n\n";
}
std::string Device(const std::string&) {
    return "Unable to read the file: it is a device, not a log file.\n\n";
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, OddNames,
    ::testing::Values(
        OddName{"a name through a regular file",
                [](const std::string& dir) {
                    // The regular file written here is then used as a folder in the returned path.
                    std::FILE* file = std::fopen((dir + "/file.log").c_str(), "w");
                    std::fputs("Fatal\n", file);
                    std::fclose(file);
                    return dir + "/file.log/x";
                },
                Unreachable, 255},
        OddName{"a loop of symbolic links",
                [](const std::string& dir) {
                    const std::string a = dir + "/a.log", b = dir + "/b.log";
                    // Each link points at the other, so resolving either one never reaches a file.
                    EXPECT_EQ(::symlink(b.c_str(), a.c_str()), 0);
                    EXPECT_EQ(::symlink(a.c_str(), b.c_str()), 0);
                    return a;
                },
                LoopOfLinks, 255},
        OddName{"a name longer than the file system allows",
                [](const std::string& dir) { return dir + "/" + std::string(300, 'n') + ".log"; },
                TooLong, 255},
        OddName{"a path longer than the system allows",
                [](const std::string& dir) {
                    std::string name = dir;
                    // None of these folders are created, so the path's length alone decides the
                    // answer. It ends at 5000 characters or a little more.
                    while (name.size() < 5000)
                        name += "/sub";
                    return name;
                },
                TooLong, 255},
        // A device reads as empty: taken as a log it would answer that all is well.
        OddName{"/dev/null", [](const std::string&) { return std::string("/dev/null"); }, Device,
                255}));
