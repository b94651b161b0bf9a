// Waits on what this platform cannot wait for.

#include <gtest/gtest.h>

#include "platform/FileRead.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"
#include "windows/WindowsUtils.h"

// A file handle passes the validity check, but the wait on it fails here. The function therefore
// returns false at once with the failure trace, even with INFINITE.
TEST(WaitForSingleObject, FailsOnAFileWhichIsNoMutexHere) {
    TempDir dir;
    HANDLE file = CreateFileA(dir.WriteFile("f", "x").c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    TraceCapture trace;
    EXPECT_FALSE(Windows::WaitForSingleObject(file, INFINITE));
    EXPECT_NE(trace.Text().find("WaitForSingleObject: MsgWaitForMultipleObjects failed: [The "
                                "handle is not valid]\n"),
              std::string::npos)
        << trace.Text();
    CloseHandle(file);
}

// A named mutex has no valid handle here, so the constructor's assertion is traced. Lock(INFINITE)
// still runs, takes the plain wait, and leaves the lock not held.
TEST(SingleLock, ReportsAnObjectWithoutAHandle) {
    CMutex unnamed(FALSE, "names are not supported");
    TraceCapture trace;
    Windows::SingleLock lock(&unnamed, true, false);
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_NE(trace.Text().find("[ Expression = pObject != NULL && "
                                "IsValidHandle(pObject->m_hObject) ]"),
              std::string::npos);
}
