// A log that its writer holds open: readable while the writer shares reading,
// a clear failure with the system's text while it does not.

#include "platform/Win32.h"
#include "tests/cli/CliFixture.h"
#include "tests/support/SystemText.h"

TEST_F(Cli, ALogIsReadWhileItsWriterSharesReading) {
    const std::string log = Log("Started\nFatal: disk full\n");
    HANDLE writer = CreateFileA(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    const ProcessResult result = Run({log, "-e", "Fatal", "-ok", "Started"});
    CloseHandle(writer);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 1);
}

TEST_F(Cli, ALogHeldWithoutReadSharingCannotBeOpened) {
    const std::string log = Log("Fatal: disk full\n");
    HANDLE writer = CreateFileA(log.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    const ProcessResult result = Run({log, "-e", "Fatal"});
    CloseHandle(writer);
    const std::string text = SystemText(ERROR_SHARING_VIOLATION);
    EXPECT_NE(text, "");
    EXPECT_EQ(result.out, "Unable to open the file: " + text + ".\n\n");
    EXPECT_EQ(result.status, 255);
}
