/*
 * Tests the conversions between wide text, code-page text and UTF-8, checking the returned buffer,
 * the count and the reports that TraceCapture collects. The parameterised suite runs
 * UnicodeToMBStr over a table of NarrowCase rows. Refused builds the two-line report that any
 * refused conversion gives. A refused conversion to a code page returns null and leaves
 * ERROR_INVALID_PARAMETER as the last error. A refused UTF-8 conversion throws a Brix::Error that
 * carries the system text.
 */
#include "windows/UnicodeUtils.h"

#include <gtest/gtest.h>
#include <optional>

#include "base/Error.h"
#include "base/Sentry.h"
#include "platform/LastError.h"
#include "tests/support/SystemText.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/WideText.h"

namespace {

// The report expected when a character has no mapping in the target code page; only the "unmapped
// character" row expects it.
const char* const kUnmapped =
    "!defaultUsed && \"A Unicode character failed to me mapped to multi-byte!\"\n";

// The reports of a conversion that the system refused as invalid.
std::string Refused(const std::string& call, const std::string& function) {
    // For example, Refused("WideCharToMultiByte", "UnicodeToMBStr") gives the quoted line
    // "WideCharToMultiByte failed (0)" and then "UnicodeToMBStr: Failed: [" with the system text
    // of ERROR_INVALID_PARAMETER and "]".
    return "\"" + call + " failed (0)\"\n" + function + ": Failed: [" +
           SystemText(ERROR_INVALID_PARAMETER) + "]\n";
}

} // namespace

// One conversion and what it should give. A nullopt wide passes a null pointer. length is passed
// through unchanged, so -1 counts the terminator. count is the expected count. refused selects the
// Refused() report instead of reports.
struct NarrowCase {
    const char* name;
    UINT codePage;
    std::optional<std::u16string> wide;
    int length;
    const char* bytes; // null: no buffer expected
    int count;
    bool refused;
    const char* reports;
};

// Lets gtest name a failing case by its title instead of dumping the raw fields.
void PrintTo(const NarrowCase& c, std::ostream* out) {
    *out << c.name;
}

class UnicodeToMBStrCase : public ::testing::TestWithParam<NarrowCase> {};

// raw starts at a static sentinel and count at -5, so the checks can tell that the function wrote
// both outputs, even when it writes a null buffer.
TEST_P(UnicodeToMBStrCase, GivesTheBufferCountAndReports) {
    const NarrowCase& c = GetParam();
    const WideString units = c.wide ? Wide(*c.wide) : WideString();
    TraceCapture capture;
    static char untouched;
    char* raw = &untouched;
    int count = -5;
    UnicodeToMBStr(c.codePage, &raw, &count, c.wide ? units.c_str() : nullptr, c.length);
    ASSERT_NE(raw, &untouched);
    ArrayMemorySentry<char> buffer(raw);
    EXPECT_EQ(count, c.count);
    if (c.bytes == nullptr) {
        EXPECT_EQ(buffer.Resource(), nullptr);
    } else {
        ASSERT_NE(buffer.Resource(), nullptr);
        // Compares count + 1 bytes so that the terminator after the counted bytes is checked too.
        // In "terminator counted" the count is 3, so the bytes "ab\0\0" are compared.
        EXPECT_EQ(std::string(buffer.Resource(), static_cast<std::size_t>(count) + 1),
                  std::string(c.bytes, static_cast<std::size_t>(count)) + '\0');
    }
    // A refused row expects exactly the Refused() report; every other row expects its own reports
    // text, and an empty text means no report at all.
    EXPECT_EQ(capture.Expressions(),
              c.refused ? Refused("WideCharToMultiByte", "UnicodeToMBStr") : c.reports);
}

// In "null text" the converter reports the null input and returns a null buffer with a count of 0.
// A length of 0 gives no buffer and no report. A lone surrogate is replaced without a report. An
// unknown code page and a length of -2 are both refused by the system.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnicodeToMBStrCase,
    ::testing::Values(
        NarrowCase{"null text", CP_UTF8, std::nullopt, 3, nullptr, 0, false, "wstr != NULL\n"},
        NarrowCase{"length 0", CP_UTF8, u"abc", 0, nullptr, 0, false, ""},
        NarrowCase{"explicit length", CP_UTF8, u"abc", 2, "ab", 2, false, ""},
        NarrowCase{"terminator counted", CP_UTF8, u"ab", -1, "ab\0", 3, false, ""},
        NarrowCase{"mark first", CP_UTF8, u"\uFEFFA", 2,
                   "\xEF\xBB\xBF"
                   "A",
                   4, false, ""},
        NarrowCase{"lone surrogate is no report", CP_UTF8, u"\xD800", 1, "\xEF\xBF\xBD", 3, false,
                   ""},
        NarrowCase{"unmapped character", 20127, u"a\u20AC", 2, "a?", 2, false, kUnmapped},
        NarrowCase{"unknown code page", 12345, u"abc", 3, nullptr, 0, true, ""},
        NarrowCase{"bad length", CP_UTF8, u"abc", -2, nullptr, 0, true, ""}));

// The last error is cleared first, so that ERROR_INVALID_PARAMETER can only come from this
// conversion.
TEST(UnicodeUtils, FailedConversionLeavesItsErrorAsTheLastError) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(UnicodeToMBStr(12345, Wide(u"abc").c_str(), 3), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// With the units 'a', 0, 'b' and a length of 3, the string form gives "a", because it stops at the
// zero. A length of 0 and a null pointer both give an empty string.
TEST(UnicodeUtils, StringFormStopsAtTheFirstZeroAndIsEmptyWithoutBuffer) {
    const WCHAR text[] = {'a', 0, 'b'};
    EXPECT_EQ(UnicodeToMBString(CP_UTF8, text, 3), "a");
    EXPECT_EQ(UnicodeToMBString(CP_UTF8, text, 0), "");
    EXPECT_EQ(UnicodeToMBString(CP_UTF8, nullptr, 3), "");
}

// A null input gives a null buffer, an empty wide string, and a cleared out string. There is one
// report for each call: "str", "str" and "str != NULL".
TEST(UnicodeUtils, NullAnsiTextIsNothingAndReported) {
    TraceCapture capture;
    EXPECT_EQ(MBStrToUnicode(nullptr), nullptr);
    EXPECT_EQ(MBStrToUnicodeString(nullptr), Wide(u""));
    std::string out = "old text";
    ToUTF8(out, nullptr);
    EXPECT_EQ(out, "");
    EXPECT_EQ(capture.Expressions(), "str\nstr\nstr != NULL\n");
}

TEST(UnicodeUtils, Utf8ToWide) {
    WCHAR* raw = nullptr;
    int count = -5;
    UTF8ToUnicode(&raw, &count, "caf\xC3\xA9", -1);
    ArrayMemorySentry<WCHAR> wide(raw);
    EXPECT_EQ(count, 5);
    // For "caf" plus one two-byte character, the count is 5, so it includes the terminator. A
    // sixth zero unit also follows in the buffer.
    EXPECT_EQ(WideString(wide.Resource(), 6), Wide(std::u16string(u"caf\u00e9\0\0", 6)));

    // Empty input with -1 still yields a buffer holding one zero unit, but the count here is 0,
    // not 1.
    UTF8ToUnicode(&raw, &count, "", -1);
    ArrayMemorySentry<WCHAR> empty(raw);
    ASSERT_NE(empty.Resource(), nullptr);
    EXPECT_EQ(empty.Resource()[0], 0);
    EXPECT_EQ(count, 0);

    // A length of 3 cuts the four-byte sequence after its first byte, and that byte becomes one
    // replacement character.
    EXPECT_EQ(UTF8ToUnicode("ab\xF0\x9F\x98\x80", 3), Wide(u"ab\uFFFD"));
    // With -1 the string form keeps the terminator as a unit of the string, except when the input
    // is empty.
    EXPECT_EQ(UTF8ToUnicode("ab", -1), Wide(std::u16string(u"ab\0", 3)));
    EXPECT_EQ(UTF8ToUnicode("", -1), Wide(u""));
}

TEST(UnicodeUtils, Utf8ToWideOfNullIsEmptyAndReported) {
    TraceCapture capture;
    WCHAR* raw = nullptr;
    int count = -5;
    // Null input leaves a count of 0 and reports once; the string form reports the same again.
    UTF8ToUnicode(&raw, &count, nullptr, 3);
    ArrayMemorySentry<WCHAR> empty(raw);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(UTF8ToUnicode(nullptr, 3), Wide(u""));
    EXPECT_EQ(capture.Expressions(), "str != NULL\nstr != NULL\n");
}

// The refused conversions are -2 for every form and 0 for the string form. Each of the four
// throws, reports as UTF8ToUnicode, and leaves its output pointer null.
TEST(UnicodeUtils, FailedUtf8ConversionThrowsTheSystemText) {
    TraceCapture capture;
    WCHAR* raw = nullptr;
    int count = 0;
    auto expectFailure = [&](auto conversion) {
        try {
            conversion();
            ADD_FAILURE() << "no failure";
        } catch (const Brix::Error& error) {
            EXPECT_EQ(error.GetText(), SystemText(ERROR_INVALID_PARAMETER));
        }
    };
    expectFailure([&] { UTF8ToUnicode(&raw, &count, "abc", -2); });
    expectFailure([&] { UTF8ToUnicode("abc", 0); });
    expectFailure([&] { UTF8ToMBStr("abc", -2); });
    char* buffer = nullptr;
    expectFailure([&] { UTF8ToMBStr(&buffer, &count, "abc", -2); });
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(buffer, nullptr);
    const std::string report = Refused("MultiByteToWideChar", "UTF8ToUnicode");
    EXPECT_EQ(capture.Expressions(), report + report + report + report);
}
