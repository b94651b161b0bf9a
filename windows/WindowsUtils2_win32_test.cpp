// The system's own message texts: some text for every code it knows, never
// pinned to one version's wording.

#include <gtest/gtest.h>

#include "platform/LastError.h"
#include "tests/support/TraceCapture.h"
#include "windows/WindowsUtils2.h"

// Checks the shape of each text rather than its wording: not empty, not the fallback, no CR or LF,
// and no final period.
TEST(SystemErrorText, TheSystemGivesATextWithoutLineEndOrPeriod) {
    for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION,
                             ERROR_NOT_ENOUGH_MEMORY}) {
        const std::string text = Windows::GetSystemErrorText(code, true);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_EQ(text.find("Unknown error"), std::string::npos) << code;
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
        EXPECT_NE(text.back(), '.') << text;
    }
    // GetLastErrorText must give exactly what a direct call with the same code gives.
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(Windows::GetLastErrorText(true),
              Windows::GetSystemErrorText(ERROR_ACCESS_DENIED, true));
}

// For 317, asking for the table gives its fixed text, and the system's own text differs from it.
TEST(SystemErrorText, BuiltInTextsStandInForTheSystemsWhenAsked) {
    EXPECT_EQ(Windows::GetSystemErrorText(317, true),
              "The system cannot find the message text in the message file");
    EXPECT_NE(Windows::GetSystemErrorText(317, false), Windows::GetSystemErrorText(317, true));
}

// The empty trace depends on the lookup failing either with the code itself or with
// ERROR_MR_MID_NOT_FOUND, the two errors that are not traced.
TEST(SystemErrorText, ACodeTheSystemDoesNotKnowGivesTheFallbackWithoutTrace) {
    TraceCapture capture;
    EXPECT_EQ(Windows::GetSystemErrorText(0x0BADC0DEU, false), "Unknown error (0xbadc0de)");
    EXPECT_TRUE(capture.Messages().empty()) << capture.Text();
}
