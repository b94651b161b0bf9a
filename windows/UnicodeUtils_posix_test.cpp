// The ANSI code page is the character set that the locale variables name.

#include "windows/UnicodeUtils.h"

#include <gtest/gtest.h>

#include "base/Sentry.h"
#include "tests/support/LocaleEnvironment.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/WideText.h"

namespace {

// The assertion text traced when a character falls back to the code page's default character.
const char* const kUnmapped =
    "!defaultUsed && \"A Unicode character failed to me mapped to multi-byte!\"\n";

} // namespace

TEST(UnicodeUtils, ShortFormsUseTheAnsiCodePage) {
    LocaleEnvironment locale("de_DE.ISO-8859-1", nullptr, nullptr);
    ArrayMemorySentry<char> buffer;
    int count = 0;
    UnicodeToMBStr(&buffer.Resource(), &count, u"\u00e9", 1);
    // Two bytes are read so that the terminator written past the count of 1 is checked too.
    EXPECT_EQ(std::string(buffer.Resource(), 2), std::string("\xE9\0", 2));
    EXPECT_EQ(count, 1);
    // With -1 the conversion runs through the terminator, so the result is a plain C string.
    ArrayMemorySentry<char> shortForm(UnicodeToMBStr(u"\u00e9\u00e8", -1));
    EXPECT_STREQ(shortForm.Resource(), "\xE9\xE8");
    ArrayMemorySentry<char> withCodePage(UnicodeToMBStr(CP_UTF8, u"\u00e9", 1));
    EXPECT_STREQ(withCodePage.Resource(), "\xC3\xA9");
}

TEST(UnicodeUtils, AnsiCharacterTheLocaleLacksIsReportedButConverted) {
    LocaleEnvironment locale("de_DE.ISO-8859-1", nullptr, nullptr);
    TraceCapture capture;
    // The euro sign is not in ISO-8859-1, so it becomes "?" and the assertion is traced, yet the
    // conversion still succeeds.
    EXPECT_EQ(UnicodeToMBString(CP_ACP, u"5 \u20AC", 3), "5 ?");
    EXPECT_EQ(capture.Expressions(), kUnmapped);
}

TEST(UnicodeUtils, AnsiToWide) {
    LocaleEnvironment locale("de_DE.ISO-8859-1", nullptr, nullptr);
    ArrayMemorySentry<WCHAR> wide(MBStrToUnicode("caf\xE9"));
    EXPECT_EQ(WideString(wide.Resource()), u"caf\u00e9");
    ArrayMemorySentry<WCHAR> empty(MBStrToUnicode(""));
    // An empty text must still give a non-null array whose only element is zero.
    ASSERT_NE(empty.Resource(), nullptr);
    EXPECT_EQ(empty.Resource()[0], 0);
    EXPECT_EQ(MBStrToUnicodeString("\xE9"), u"\u00e9");
}

struct ToUtf8Case {
    const char* locale;
    const char* text;
    std::string utf8;
};

// Names each parameter case by its locale in test output.
void PrintTo(const ToUtf8Case& c, std::ostream* out) {
    *out << c.locale;
}

class ToUTF8Case : public ::testing::TestWithParam<ToUtf8Case> {};

TEST_P(ToUTF8Case, ConvertsFromTheLocaleCharacterSet) {
    const ToUtf8Case& c = GetParam();
    LocaleEnvironment locale(c.locale, nullptr, nullptr);
    TraceCapture capture;
    // Starts with old text so that the empty case shows the output is cleared.
    std::string out = "old text";
    ToUTF8(out, c.text);
    EXPECT_EQ(out, c.utf8);
    EXPECT_EQ(ToUTF8(c.text), c.utf8);
    EXPECT_EQ(ToUTF8(std::string(c.text)), c.utf8);
    // None of these conversions may fire an assertion.
    EXPECT_EQ(capture.Expressions(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ToUTF8Case,
                         ::testing::Values(ToUtf8Case{"de_DE.ISO-8859-1", "caf\xE9", "caf\xC3\xA9"},
                                           ToUtf8Case{"fr_FR.CP1252", "\x80", "\xE2\x82\xAC"},
                                           ToUtf8Case{"C.UTF-8", "caf\xC3\xA9", "caf\xC3\xA9"},
                                           ToUtf8Case{"C.UTF-8", "", ""}));

TEST(UnicodeUtils, Utf8ToAnsi) {
    LocaleEnvironment locale("de_DE.ISO-8859-1", nullptr, nullptr);
    EXPECT_EQ(UTF8ToMBStr("caf\xC3\xA9", -1), "caf\xE9");
    EXPECT_EQ(UTF8ToMBStr("", -1), "");

    ArrayMemorySentry<char> buffer;
    int count = 0;
    // A length of 5 excludes the terminator: the two bytes of é collapse to one, so the count is
    // 4, with a zero written after it.
    UTF8ToMBStr(&buffer.Resource(), &count, "caf\xC3\xA9", 5);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::string(buffer.Resource(), 5), std::string("caf\xE9\0", 5));

    TraceCapture capture;
    // The euro sign decoded from UTF-8 has no ISO-8859-1 byte, so it becomes "?" with the
    // assertion traced.
    EXPECT_EQ(UTF8ToMBStr("\xE2\x82\xAC", -1), "?");
    EXPECT_EQ(capture.Expressions(), kUnmapped);
}
