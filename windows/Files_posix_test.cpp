// A status query that fails for another reason than a missing name: a loop of
// symbolic links.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"
#include "windows/Files.h"

TEST(FileStatus, UnexpectedStatusFailureIsReportedAndCountsAsExisting) {
    TempDir dir;
    const std::string loop = dir.Path() + "/loop";
    std::filesystem::create_symlink(loop, loop);
    TraceCapture capture;
    EXPECT_TRUE(FileExists(loop.c_str(), false));
    const auto messages = capture.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("[ Expression = false ]"), std::string::npos);
    EXPECT_EQ(messages[1],
              "FileExists: Error accessing [" + loop + "] - [" + std::strerror(ELOOP) + "]\n");
    EXPECT_FALSE(FileExists(loop.c_str(), true)) << "the open decides when access is checked";
}
