// The ANSI code page of a program that carries Quillory's manifest is UTF-8, so
// that the ANSI forms pass any character through unchanged.

#include "windows/UnicodeUtils.h"

#include <gtest/gtest.h>

#include "base/Sentry.h"
#include "platform/Win32.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/WideText.h"

TEST(UnicodeUtils, TheAnsiFormsAreUtf8UnderTheProgramsManifest) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
    TraceCapture capture;
    ArrayMemorySentry<char> shortForm(UnicodeToMBStr(Wide(u"caf\u00e9 \u20AC").c_str(), -1));
    EXPECT_STREQ(shortForm.Resource(), "caf\xC3\xA9 \xE2\x82\xAC");
    ArrayMemorySentry<WCHAR> wide(MBStrToUnicode("caf\xC3\xA9"));
    EXPECT_EQ(WideString(wide.Resource()), Wide(u"caf\u00e9"));
    EXPECT_EQ(MBStrToUnicodeString(""), Wide(u""));
    EXPECT_EQ(ToUTF8("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(UTF8ToMBStr("caf\xC3\xA9 \xE2\x82\xAC", -1), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(capture.Expressions(), "");
}
