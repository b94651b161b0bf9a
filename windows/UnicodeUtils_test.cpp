#include "windows/UnicodeUtils.h"

#include <gtest/gtest.h>

#include "base/Error.h"
#include "base/Sentry.h"
#include "platform/LastError.h"
#include "tests/support/LocaleEnvironment.h"
#include "tests/support/TraceCapture.h"

namespace {

using WideString = std::basic_string<WCHAR>;

// The reports and trace lines a conversion made, without their file and line.
std::string Expressions(const TraceCapture& capture) {
    std::string found;
    for (const std::string& message : capture.Messages()) {
        const std::string tag = "[ Expression = ";
        const std::size_t at = message.find(tag);
        found +=
            at == std::string::npos
                ? message
                : message.substr(at + tag.size(), message.rfind(" ]") - at - tag.size()) + "\n";
    }
    return found;
}

const char* const kUnmapped =
    "!defaultUsed && \"A Unicode character failed to me mapped to multi-byte!\"\n";

} // namespace

struct NarrowCase {
    const char* name;
    UINT codePage;
    const WCHAR* wide;
    int length;
    const char* bytes; // null: no buffer expected
    int count;
    std::string reports;
};

void PrintTo(const NarrowCase& c, std::ostream* out) {
    *out << c.name;
}

class UnicodeToMBStrCase : public ::testing::TestWithParam<NarrowCase> {};

TEST_P(UnicodeToMBStrCase, GivesTheBufferCountAndReports) {
    const NarrowCase& c = GetParam();
    TraceCapture capture;
    static char untouched;
    char* raw = &untouched;
    int count = -5;
    UnicodeToMBStr(c.codePage, &raw, &count, c.wide, c.length);
    ASSERT_NE(raw, &untouched);
    ArrayMemorySentry<char> buffer(raw);
    EXPECT_EQ(count, c.count);
    if (c.bytes == nullptr) {
        EXPECT_EQ(buffer.Resource(), nullptr);
    } else {
        ASSERT_NE(buffer.Resource(), nullptr);
        EXPECT_EQ(std::string(buffer.Resource(), static_cast<std::size_t>(count) + 1),
                  std::string(c.bytes, static_cast<std::size_t>(count)) + '\0');
    }
    EXPECT_EQ(Expressions(capture), c.reports);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnicodeToMBStrCase,
    ::testing::Values(NarrowCase{"null text", CP_UTF8, nullptr, 3, nullptr, 0, "wstr != NULL\n"},
                      NarrowCase{"length 0", CP_UTF8, u"abc", 0, nullptr, 0, ""},
                      NarrowCase{"explicit length", CP_UTF8, u"abc", 2, "ab", 2, ""},
                      NarrowCase{"terminator counted", CP_UTF8, u"ab", -1, "ab\0", 3, ""},
                      NarrowCase{"mark first", CP_UTF8, u"\uFEFFA", 2,
                                 "\xEF\xBB\xBF"
                                 "A",
                                 4, ""},
                      NarrowCase{"lone surrogate is no report", CP_UTF8, u"\xD800", 1,
                                 "\xEF\xBF\xBD", 3, ""},
                      NarrowCase{"unmapped character", 20127, u"a\u20AC", 2, "a?", 2, kUnmapped},
                      NarrowCase{"unknown code page", 12345, u"abc", 3, nullptr, 0,
                                 "\"WideCharToMultiByte failed (0)\"\n"
                                 "UnicodeToMBStr: Failed: [A parameter is not valid]\n"},
                      NarrowCase{"bad length", CP_UTF8, u"abc", -2, nullptr, 0,
                                 "\"WideCharToMultiByte failed (0)\"\n"
                                 "UnicodeToMBStr: Failed: [A parameter is not valid]\n"}));

TEST(UnicodeUtils, FailedConversionLeavesItsErrorAsTheLastError) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(UnicodeToMBStr(12345, u"abc", 3), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(UnicodeUtils, ShortFormsUseTheAnsiCodePage) {
    LocaleEnvironment locale("de_DE.ISO-8859-1", nullptr, nullptr);
    ArrayMemorySentry<char> buffer;
    int count = 0;
    UnicodeToMBStr(&buffer.Resource(), &count, u"\u00e9", 1);
    EXPECT_EQ(std::string(buffer.Resource(), 2), std::string("\xE9\0", 2));
    EXPECT_EQ(count, 1);
    ArrayMemorySentry<char> shortForm(UnicodeToMBStr(u"\u00e9\u00e8", -1));
    EXPECT_STREQ(shortForm.Resource(), "\xE9\xE8");
    ArrayMemorySentry<char> withCodePage(UnicodeToMBStr(CP_UTF8, u"\u00e9", 1));
    EXPECT_STREQ(withCodePage.Resource(), "\xC3\xA9");
}

TEST(UnicodeUtils, AnsiCharacterTheLocaleLacksIsReportedButConverted) {
    LocaleEnvironment locale("de_DE.ISO-8859-1", nullptr, nullptr);
    TraceCapture capture;
    EXPECT_EQ(UnicodeToMBString(CP_ACP, u"5 \u20AC", 3), "5 ?");
    EXPECT_EQ(Expressions(capture), kUnmapped);
}

TEST(UnicodeUtils, StringFormStopsAtTheFirstZeroAndIsEmptyWithoutBuffer) {
    const WCHAR text[] = {'a', 0, 'b'};
    EXPECT_EQ(UnicodeToMBString(CP_UTF8, text, 3), "a");
    EXPECT_EQ(UnicodeToMBString(CP_UTF8, text, 0), "");
    EXPECT_EQ(UnicodeToMBString(CP_UTF8, nullptr, 3), "");
}

TEST(UnicodeUtils, AnsiToWide) {
    LocaleEnvironment locale("de_DE.ISO-8859-1", nullptr, nullptr);
    ArrayMemorySentry<WCHAR> wide(MBStrToUnicode("caf\xE9"));
    EXPECT_EQ(WideString(wide.Resource()), u"caf\u00e9");
    ArrayMemorySentry<WCHAR> empty(MBStrToUnicode(""));
    ASSERT_NE(empty.Resource(), nullptr);
    EXPECT_EQ(empty.Resource()[0], 0);
    EXPECT_EQ(MBStrToUnicodeString("\xE9"), u"\u00e9");

    TraceCapture capture;
    EXPECT_EQ(MBStrToUnicode(nullptr), nullptr);
    EXPECT_EQ(MBStrToUnicodeString(nullptr), u"");
    EXPECT_EQ(Expressions(capture), "str\nstr\n");
}

struct ToUtf8Case {
    const char* locale;
    const char* text;
    std::string utf8;
};

void PrintTo(const ToUtf8Case& c, std::ostream* out) {
    *out << c.locale;
}

class ToUTF8Case : public ::testing::TestWithParam<ToUtf8Case> {};

TEST_P(ToUTF8Case, ConvertsFromTheLocaleCharacterSet) {
    const ToUtf8Case& c = GetParam();
    LocaleEnvironment locale(c.locale, nullptr, nullptr);
    TraceCapture capture;
    std::string out = "old text";
    ToUTF8(out, c.text);
    EXPECT_EQ(out, c.utf8);
    EXPECT_EQ(ToUTF8(c.text), c.utf8);
    EXPECT_EQ(ToUTF8(std::string(c.text)), c.utf8);
    EXPECT_EQ(Expressions(capture), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ToUTF8Case,
                         ::testing::Values(ToUtf8Case{"de_DE.ISO-8859-1", "caf\xE9", "caf\xC3\xA9"},
                                           ToUtf8Case{"fr_FR.CP1252", "\x80", "\xE2\x82\xAC"},
                                           ToUtf8Case{"C.UTF-8", "caf\xC3\xA9", "caf\xC3\xA9"},
                                           ToUtf8Case{"C.UTF-8", "", ""}));

TEST(UnicodeUtils, ToUTF8OfNullIsEmptyAndReported) {
    TraceCapture capture;
    std::string out = "old text";
    ToUTF8(out, nullptr);
    EXPECT_EQ(out, "");
    EXPECT_EQ(Expressions(capture), "str != NULL\n");
}

TEST(UnicodeUtils, Utf8ToWide) {
    WCHAR* raw = nullptr;
    int count = -5;
    UTF8ToUnicode(&raw, &count, "caf\xC3\xA9", -1);
    ArrayMemorySentry<WCHAR> wide(raw);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(WideString(wide.Resource(), 6), WideString(u"caf\u00e9\0\0", 6));

    UTF8ToUnicode(&raw, &count, "", -1);
    ArrayMemorySentry<WCHAR> empty(raw);
    ASSERT_NE(empty.Resource(), nullptr);
    EXPECT_EQ(empty.Resource()[0], 0);
    EXPECT_EQ(count, 0);

    EXPECT_EQ(UTF8ToUnicode("ab\xF0\x9F\x98\x80", 3), u"ab\uFFFD");
    EXPECT_EQ(UTF8ToUnicode("ab", -1), WideString(u"ab\0", 3));
    EXPECT_EQ(UTF8ToUnicode("", -1), u"");
}

TEST(UnicodeUtils, Utf8ToWideOfNullIsEmptyAndReported) {
    TraceCapture capture;
    WCHAR* raw = nullptr;
    int count = -5;
    UTF8ToUnicode(&raw, &count, nullptr, 3);
    ArrayMemorySentry<WCHAR> empty(raw);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(UTF8ToUnicode(nullptr, 3), u"");
    EXPECT_EQ(Expressions(capture), "str != NULL\nstr != NULL\n");
}

TEST(UnicodeUtils, FailedUtf8ConversionThrowsTheSystemText) {
    TraceCapture capture;
    WCHAR* raw = nullptr;
    int count = 0;
    auto expectFailure = [&](auto conversion) {
        try {
            conversion();
            ADD_FAILURE() << "no failure";
        } catch (const Brix::Error& error) {
            EXPECT_EQ(error.GetText(), "A parameter is not valid");
        }
    };
    expectFailure([&] { UTF8ToUnicode(&raw, &count, "abc", -2); });
    expectFailure([&] { UTF8ToUnicode("abc", 0); });
    expectFailure([&] { UTF8ToMBStr("abc", -2); });
    char* buffer = nullptr;
    expectFailure([&] { UTF8ToMBStr(&buffer, &count, "abc", -2); });
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(buffer, nullptr);
    const std::string report = "\"MultiByteToWideChar failed (0)\"\n"
                               "UTF8ToUnicode: Failed: [A parameter is not valid]\n";
    EXPECT_EQ(Expressions(capture), report + report + report + report);
}

TEST(UnicodeUtils, Utf8ToAnsi) {
    LocaleEnvironment locale("de_DE.ISO-8859-1", nullptr, nullptr);
    EXPECT_EQ(UTF8ToMBStr("caf\xC3\xA9", -1), "caf\xE9");
    EXPECT_EQ(UTF8ToMBStr("", -1), "");

    ArrayMemorySentry<char> buffer;
    int count = 0;
    UTF8ToMBStr(&buffer.Resource(), &count, "caf\xC3\xA9", 5);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::string(buffer.Resource(), 5), std::string("caf\xE9\0", 5));

    TraceCapture capture;
    EXPECT_EQ(UTF8ToMBStr("\xE2\x82\xAC", -1), "?");
    EXPECT_EQ(Expressions(capture), kUnmapped);
}
