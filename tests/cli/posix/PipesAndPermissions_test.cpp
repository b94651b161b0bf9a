// Files that only POSIX systems have: named pipes, and permissions that shut
// out a user.

#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/cli/CliFixture.h"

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
        ASSERT_TRUE(std::filesystem::copy_file(QUILLORY_BINARY, copy));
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
