// Files that only POSIX systems have: named pipes, and permissions that shut
// out a user.

#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/cli/CliFixture.h"
#include "tests/support/Utf16Log.h"

// A FIFO without a writer would block an open for reading: the check answers at once that it
// is no log, in both programs.
TEST_F(Cli, FifoIsNoLogAndNeverBlocks) {
    const std::string fifo = dir.Path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const ProcessResult result = Run({fifo, "-e", "x"});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "Unable to read the file: it is a pipe or a socket, not a log file.\n\n");
    const ProcessResult plugin = Run({"-f", fifo, "-e", "x", "-t", "5"}, {}, QUILLORY_PLUGIN_BINARY);
    EXPECT_EQ(plugin.status, 3);
    EXPECT_EQ(plugin.out, "QUILLORY UNKNOWN - " + fifo +
                              ": Unable to read the file: it is a pipe or a socket, not a log "
                              "file.\n");
}

// Root reads every file, so as root the program runs as the unprivileged
// "nobody", from a copy that such a user may run.
TEST_F(Cli, UnreadableFileCannotBeOpened) {
    const std::string log = Log("Fatal\n");
    ASSERT_EQ(::chmod(log.c_str(), 0600), 0);
    const std::vector<std::string> arguments = {log, "-e", "Fatal"};
    ProcessResult result;
    if (::geteuid() != 0) {
        result = Run(arguments);
    } else {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr || nobody->pw_uid == 0)
            GTEST_SKIP() << "no unprivileged user to run as";
        const std::string copy = dir.Path() + "/quillory";
        ASSERT_TRUE(std::filesystem::copy_file(TestedProgram(QUILLORY_BINARY), copy));
        ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
        std::vector<std::string> command = {"--reuid=" + std::to_string(nobody->pw_uid),
                                            "--regid=" + std::to_string(nobody->pw_gid),
                                            "--clear-groups"};
        const std::vector<std::string> quillory = BuiltProgramCommand(copy, arguments);
        command.insert(command.end(), quillory.begin(), quillory.end());
        result = RunProgram("/usr/bin/setpriv", command);
        EXPECT_EQ(result.err, "");
    }
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "Unable to open the file: Access is denied.\n\n");
}

// A folder its user may enter but not list (0711) hides the rotated files: a failed check,
// never a verdict from the log alone. As root, both programs run as "nobody".
TEST_F(Cli, AFolderThatCannotBeListedHidesNoRotatedFile) {
    const std::string folder = dir.Name("logs");
    std::filesystem::create_directory(folder);
    const std::string log = Log("", "logs/orders.log");
    Log("FATAL Out of memory\n", "logs/orders.log-20261215");
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() == 0 && (nobody == nullptr || nobody->pw_uid == 0))
        GTEST_SKIP() << "no unprivileged user to run as";
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    for (const char* program : {QUILLORY_BINARY, QUILLORY_PLUGIN_BINARY})
        std::filesystem::copy_file(program, dir.Name(std::filesystem::path(program).filename()));
    ASSERT_EQ(::chmod(folder.c_str(), 0711), 0);
    const auto run = [&](const char* program, const std::vector<std::string>& arguments) {
        const std::string copy = dir.Name(std::filesystem::path(program).filename());
        if (::geteuid() != 0)
            return Run(arguments, {}, copy);
        std::vector<std::string> command = {"--reuid=" + std::to_string(nobody->pw_uid),
                                            "--regid=" + std::to_string(nobody->pw_gid),
                                            "--clear-groups"};
        const std::vector<std::string> started = BuiltProgramCommand(copy, arguments);
        command.insert(command.end(), started.begin(), started.end());
        return RunProgram("/usr/bin/setpriv", command);
    };
    const std::string failure =
        "Unable to list the folder \"" + folder + "\" for the rotated files: Access is denied.";
    const ProcessResult quillory = run(QUILLORY_BINARY, {log, "-e", "FATAL", "-rotated", "4"});
    EXPECT_EQ(quillory.status, 255);
    EXPECT_EQ(quillory.out, failure + "\n\n");
    const ProcessResult plugin = run(QUILLORY_PLUGIN_BINARY, {"-f", log, "-e", "FATAL", "-r", "4"});
    EXPECT_EQ(plugin.status, 3);
    EXPECT_EQ(plugin.out, "QUILLORY UNKNOWN - " + log + ": " + failure + "\n");
    // Without -rotated the folder is no part of the check: a log whose text looks like UTF-16LE
    // without the mark, for which the rotated files are only looked at for a mark, is read.
    const std::string unmarked =
        Log(Utf16Log(u"Service started\nrequest served\n").substr(2), "logs/unmarked.log");
    const ProcessResult alone = run(QUILLORY_BINARY, {unmarked, "-e", "FATAL"});
    EXPECT_EQ(alone.status, 0);
    EXPECT_EQ(alone.out, "");
    ::chmod(folder.c_str(), 0755);
}
