/*
 * Tests that a RemoveFileSentry deletes its file at scope exit only when it is armed and named. A
 * failed removal must become an assertion trace plus a message, not an exception. Dump must print
 * the name and the flag.
 */
#include "windows/RemoveFileSentry.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"

namespace {

bool Exists(const std::string& name) {
    return std::filesystem::exists(name);
}

} // namespace

TEST(RemoveFileSentry, RemovesItsFileOnlyWhenArmed) {
    TempDir dir;
    const std::string kept = dir.WriteFile("kept", "");
    const std::string removed = dir.WriteFile("removed", "");
    TraceCapture trace;
    {
        RemoveFileSentry disarmed(kept, true);
        // Writing false through the returned reference disarms this guard before its destructor
        // runs.
        disarmed.AutoRemove() = false;
        RemoveFileSentry armed(removed, true);
        // An empty name is skipped without a trace, so the only trace line comes from the armed
        // guard.
        RemoveFileSentry empty("", true);
    }
    EXPECT_TRUE(Exists(kept));
    EXPECT_FALSE(Exists(removed));
    EXPECT_EQ(trace.Text(), "~RemoveFileSentry: Removed file [" + removed + "].\n");
}

TEST(RemoveFileSentry, AFileAlreadyGoneIsReportedNotThrown) {
    TempDir dir;
    const std::string gone = dir.Path() + "/gone";
    TraceCapture trace;
    // The file never existed, so removal fails inside the destructor, which must not throw.
    EXPECT_NO_THROW({ RemoveFileSentry sentry(gone, true); });
    const std::vector<std::string> messages = trace.Messages();
    ASSERT_EQ(messages.size(), 2U);
    EXPECT_NE(messages[0].find("[ Expression = false ]"), std::string::npos) << messages[0];
    EXPECT_EQ(messages[1],
              "~RemoveFileSentry: Unable to remove file [" + gone + "]: File or path not found.\n");
}

TEST(RemoveFileSentry, DumpsItsNameAndState) {
    TraceCapture trace;
    RemoveFileSentry sentry("a.tmp", false);
    sentry.Dump("temp: ");
    EXPECT_EQ(sentry.FileName(), "a.tmp");
    EXPECT_EQ(trace.Text(), "temp: [a.tmp] (autoRemove = No)\n");
}
