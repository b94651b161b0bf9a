/*
 * Each test installs a TraceCapture, drives the macros from base/Diagnostics.h and compares what
 * Messages() or Text() collected with the exact text that Trace, AssertFailed and VerifyFailed
 * produce.
 */
#include "base/Diagnostics.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

#include "base/Error.h"
#include "tests/support/TraceCapture.h"

TEST(Diagnostics, TraceIsCutAt4095Characters) {
    TraceCapture capture;
    const std::string longText(5000, 'x');
    // Trace formats into a 4096-byte buffer, so vsnprintf keeps 4095 of the 5000 bytes plus the
    // terminating null.
    TRACE("%s", longText.c_str());
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0], longText.substr(0, 4095));
}

TEST(Diagnostics, ReportsHaveTheirFixedFormats) {
    TraceCapture capture;
    const void* localTime = nullptr;
    // Set to the number of the ASSERT line, so the VERIFY that follows it reports line + 1.
    const int line = __LINE__ + 1;
    ASSERT(localTime != NULL);
    VERIFY(1 + 1 == 3);
    // A true assertion reports nothing, which is why only two messages are expected.
    ASSERT(localTime == nullptr);
    const auto messages = capture.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], AssertReport("localTime != NULL", __FILE__, line));
    EXPECT_EQ(messages[1], "**** VERIFY FAILED **** [ File " + std::string(__FILE__) + ", Line " +
                               std::to_string(line + 1) + " ]\n\t[ Expression = 1 + 1 == 3 ]\n");
}

TEST(Diagnostics, VerifyRunsItsExpressionOnceWhateverTheResult) {
    TraceCapture capture;
    int calls = 0;
    // The first VERIFY is true and reports nothing; the second reports once, and calls reaching 2
    // shows that the stringized text in the report does not run the expression again.
    VERIFY(++calls > 0);
    VERIFY(++calls < 0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(capture.Messages().size(), 1u);
}

TEST(Diagnostics, FailedAssertionLetsTheCodeGoOn) {
    TraceCapture capture;
    int reached = 0;
    ASSERT_FAILED("No file name!");
    ++reached;
    EXPECT_EQ(reached, 1);
    // ASSERT_FAILED stringizes its argument, so the string literal's own quotes appear in the
    // expression.
    EXPECT_NE(capture.Text().find("[ Expression = \"No file name!\" ]"), std::string::npos);
}

namespace {
void ThrowError(const char* text) { throw Brix::Error(text, false, 0, 0); }
void ThrowOther() { throw std::runtime_error("other"); }
} // namespace

TEST(Diagnostics, IgnoreFailuresReportsAndCarriesOn) {
    TraceCapture capture;
    int after = 0;
    // An Error yields two messages, the ignored-failure trace and an assert report; a non-Error
    // exception yields only the report, which makes three in all.
    IGNORE_FAILURES(ThrowError("say \"hi\""));
    ++after;
    const int line = __LINE__ + 1;
    IGNORE_FAILURES(ThrowOther());
    ++after;
    EXPECT_EQ(after, 2);
    const auto messages = capture.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "ThrowError(\"say \\\"hi\\\"\") failed: [say \"hi\"] (ignored).\n");
    // BRIX_QUOTE_TEXT stringizes the text that #statement already stringized, so quotes and
    // backslashes are escaped a second time.
    EXPECT_NE(messages[1].find("[ Expression = \"ThrowError(\\\"say \\\\\\\"hi\\\\\\\"\\\")\" ]"),
              std::string::npos)
        << messages[1];
    EXPECT_EQ(messages[2], AssertReport("\"ThrowOther()\"", __FILE__, line));
}
