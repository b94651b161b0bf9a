// Files that only POSIX systems have: named pipes, and permissions that shut
// out a user.

#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/cli/CliFixture.h"

TEST_F(Cli, FifoIsAnEmptyLogAndNeverBlocks) {
    const std::string fifo = dir.Path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const ProcessResult result = Run({fifo, "-e", "x"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
}

// Root reads every file, so as root the program runs as the unprivileged
// "nobody", from a copy that such a user may run.
TEST_F(Cli, UnreadableFileCannotBeOpened) {
    const std::string log = Log("Fatal\n");
    ASSERT_EQ(::chmod(log.c_str(), 0600), 0);
    std::string program = QUILLORY_BINARY;
    std::vector<std::string> arguments = {log, "-e", "Fatal"};
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr || nobody->pw_uid == 0)
            GTEST_SKIP() << "no unprivileged user to run as";
        const std::string copy = dir.Path() + "/quillory";
        ASSERT_TRUE(std::filesystem::copy_file(QUILLORY_BINARY, copy));
        ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
        arguments.insert(arguments.begin(),
                         {"--reuid=" + std::to_string(nobody->pw_uid),
                          "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", copy});
        program = "/usr/bin/setpriv";
    }
    const ProcessResult result = Run(arguments, {}, program);
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "Unable to open the file: Access is denied.\n\n");
}
