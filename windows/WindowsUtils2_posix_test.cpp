// The layer's own message texts, and the codes it has none for.

#include <gtest/gtest.h>

#include "platform/LastError.h"
#include "tests/support/TraceCapture.h"
#include "windows/WindowsUtils2.h"

// On this platform, the system texts lose their line end and period. For 317 the table text
// differs from the system's own text.
TEST(SystemErrorText, SystemTextsLoseLineEndAndPeriod) {
    EXPECT_EQ(Windows::GetSystemErrorText(ERROR_ACCESS_DENIED, true), "Access is denied");
    EXPECT_EQ(Windows::GetSystemErrorText(0, true), "The operation completed successfully");
    EXPECT_NE(Windows::GetSystemErrorText(317, false), Windows::GetSystemErrorText(317, true));
}

// Codes that exist only in the table give the lowercase hex fallback when the table is not used:
// 193 gives 0xc1. They leave no trace.
TEST(SystemErrorText, UnknownCodesGiveAFallbackWithoutTrace) {
    TraceCapture capture;
    EXPECT_EQ(Windows::GetSystemErrorText(193, false), "Unknown error (0xc1)");
    EXPECT_EQ(Windows::GetSystemErrorText(0x80030002U, false), "Unknown error (0x80030002)");
    EXPECT_TRUE(capture.Messages().empty());
}

// GetLastErrorText reads the error that was set just before the call.
TEST(SystemErrorText, LastErrorIsReadOnEntry) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Windows::GetLastErrorText(true), "The file cannot be found");
}
