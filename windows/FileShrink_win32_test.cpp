// A log that another program holds open without delete sharing cannot be
// replaced by its shrunk copy: it stays as it was, and the copy goes.

#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/FileAlias.h"
#include "tests/support/FileText.h"
#include "tests/support/Raised.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"
#include "windows/Files.h"

TEST(ShrinkOnWindows, ALogHeldOpenWithoutDeleteSharingIsLeftAsItWas) {
    TempDir logDir;
    TempDir tempDir;
    ScopedEnv tmp("TMP", tempDir.Path());
    const std::string log = logDir.WriteFile("app.log", Lines(10));
    const FileAlias writer(log);
    ASSERT_NE(writer.Name(), "");
    TraceCapture trace;
    EXPECT_EQ(Raised([&] { ShrinkFile(log, 25, "\n", 0xFFFFFFFFU); }),
              (ErrorValues{"Unable to rename the shrunken file: Access denied", false, 0}));
    EXPECT_EQ(ReadFile(log), Lines(10));
    EXPECT_TRUE(std::filesystem::is_empty(tempDir.Path()));
    EXPECT_NE(trace.Text().find("ShrinkFile: Failed to rename shrunken file ["), std::string::npos);
}
