/*
 * Checks the code-page conversions against fixed Windows results and against a reference iconv
 * converter. Narrow and Widen make the two calls a caller makes, sizing and then converting, so
 * every case checks both the counted and the written length. Parameterised suites cover UTF-8 in
 * each direction, argument failures, iconv code pages, UTF-7 and the locale's CP_ACP.
 */
#include "platform/CodePages.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <random>
#include <string>

#include "platform/LastError.h"
#include "tests/support/LocaleEnvironment.h"

namespace {

// Both passes, as callers make them; a failure shows up as "<error...>".
std::string Narrow(UINT codePage, const std::u16string& text, BOOL* usedDefault = nullptr) {
    const int length = static_cast<int>(text.size());
    const int needed =
        WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, usedDefault);
    if (needed == 0)
        return "<error " + std::to_string(GetLastError()) + ">";
    // Pre-filled with 0x7F rather than zeros, so a byte the second call leaves unwritten does not
    // pass for a written zero, as in the 'zero unit' case.
    std::string bytes(static_cast<std::size_t>(needed), '\x7F');
    const int written = WideCharToMultiByte(codePage, 0, text.data(), length, bytes.data(), needed,
                                            nullptr, usedDefault);
    // The sizing pass and the writing pass must agree on the length.
    EXPECT_EQ(written, needed);
    return bytes;
}

std::u16string Widen(UINT codePage, const std::string& bytes) {
    const int length = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    // A failure shows as this marker, which none of the expected texts here equals.
    if (needed == 0)
        return u"<error>";
    std::u16string text(static_cast<std::size_t>(needed), u'\x7F');
    EXPECT_EQ(MultiByteToWideChar(codePage, 0, bytes.data(), length, text.data(), needed), needed);
    return text;
}

// Builds text from raw code units, so lone surrogates, which a u"" literal cannot hold, can be
// written.
std::u16string Units(std::initializer_list<char16_t> units) {
    return std::u16string(units);
}

} // namespace

struct Utf8Case {
    const char* name;
    std::u16string wide;
    std::string bytes;
};

void PrintTo(const Utf8Case& c, std::ostream* out) {
    *out << c.name;
}

class Utf16ToUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf16ToUtf8, GivesTheWindowsBytes) {
    EXPECT_EQ(Narrow(CP_UTF8, GetParam().wide), GetParam().bytes);
}

// 'widths' puts each UTF-8 length's edge values side by side: U+007F takes one byte, U+0080 and
// U+07FF two, U+0800 and U+FFFF three; 'pairs' gives four bytes each. Each unpaired surrogate
// becomes EF BF BD, U+FFFD, and the unit after it is still converted on its own. 'pair across a
// block' places the pair at units 15 and 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16ToUtf8,
    ::testing::Values(Utf8Case{"ascii", u"Hello", "Hello"},
                      Utf8Case{"widths", u"\u007F\u0080\u07FF\u0800\uFFFF",
                               "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
                      Utf8Case{"pairs", Units({0xD83D, 0xDE00, 0xDBFF, 0xDFFF}),
                               "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
                      Utf8Case{"mark", Units({0xFEFF, 'A'}),
                               "\xEF\xBB\xBF"
                               "A"},
                      Utf8Case{"zero unit", Units({'a', 0, 'b'}), std::string("a\0b", 3)},
                      Utf8Case{"lone high at end", Units({'a', 0xD800}), "a\xEF\xBF\xBD"},
                      Utf8Case{"lone high before text", Units({0xD800, 'a'}),
                               "\xEF\xBF\xBD"
                               "a"},
                      Utf8Case{"lone low", Units({0xDC00, 0xDC00}), "\xEF\xBF\xBD\xEF\xBF\xBD"},
                      Utf8Case{"high before pair", Units({0xD800, 0xD83D, 0xDE00}),
                               "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
                      Utf8Case{"high before line end", Units({0xD800, '\n', 0xDC00}),
                               "\xEF\xBF\xBD\n\xEF\xBF\xBD"},
                      Utf8Case{"pair across a block", u"fifteen units..\U0001F600sixteen units...",
                               "fifteen units..\xF0\x9F\x98\x80sixteen units..."},
                      Utf8Case{"non-ASCII in a long text",
                               u"sixteen units...\u00e9sixteen units...x",
                               "sixteen units...\xC3\xA9sixteen units...x"}));

struct Utf8DecodeCase {
    const char* name;
    std::string bytes;
    std::u16string wide;
};

void PrintTo(const Utf8DecodeCase& c, std::ostream* out) {
    *out << c.name;
}

class Utf8ToUtf16 : public ::testing::TestWithParam<Utf8DecodeCase> {};

TEST_P(Utf8ToUtf16, ReplacesEachMaximalBadPart) {
    EXPECT_EQ(Widen(CP_UTF8, GetParam().bytes), GetParam().wide);
}

// A maximal bad part is the longest start of a valid sequence: C0 starts none, so 'overlong'
// replaces C0 and 80 singly, and E0 accepts only A0 to BF next, so E0 80 80 gives three more, five
// in all. ED must be followed by 80 to 9F and F4 by 80 to 8F, so the next two cases give one
// U+FFFD per byte, while E2 82 in 'cut before a letter' is a valid start cut short and becomes
// one.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToUtf16,
    ::testing::Values(
        Utf8DecodeCase{"valid", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
                       Units({'a', 0xE9, 0x20AC, 0xD83D, 0xDE00})},
        Utf8DecodeCase{"long ascii", "sixteen bytes...and more", u"sixteen bytes...and more"},
        Utf8DecodeCase{"overlong", "\xC0\x80\xE0\x80\x80",
                       Units({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD})},
        Utf8DecodeCase{"encoded surrogate", "\xED\xA0\x80", Units({0xFFFD, 0xFFFD, 0xFFFD})},
        Utf8DecodeCase{"beyond U+10FFFF", "\xF4\x90\x80\x80",
                       Units({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD})},
        Utf8DecodeCase{"cut before a letter",
                       "\xE2\x82"
                       "A",
                       Units({0xFFFD, 'A'})},
        Utf8DecodeCase{"cut at the end", "a\xF0\x9F\x98", Units({'a', 0xFFFD})},
        Utf8DecodeCase{"stray bytes", "\x80\xFF\xF5", Units({0xFFFD, 0xFFFD, 0xFFFD})}));

// Compares CP_UTF8 with iconv on 200 random texts and then decodes each result back; the fixed
// seed makes every run see the same texts.
TEST(CodePages, Utf8AgreesWithIconvOnRandomText) {
    std::mt19937 random(20260613);
    const char16_t samples[] = {u'a', u'\n', u'\u00e9', u'\u0416', u'\u20AC', u'\uFFFD'};
    iconv_t reference = iconv_open("UTF-8", "UTF-16LE");
    ASSERT_NE(reference, reinterpret_cast<iconv_t>(-1));
    for (int round = 0; round < 200; ++round) {
        std::u16string text;
        const std::size_t length = 1 + random() % 80;
        while (text.size() < length) {
            // Half the picks add a run of 0 to 19 'x', four in ten add one sample, and one in ten
            // adds D83D with a low surrogate, so the text stays valid and must round-trip exactly.
            const unsigned pick = random() % 10;
            if (pick < 5)
                text += std::u16string(random() % 20, u'x');
            else if (pick < 9)
                text += samples[random() % std::size(samples)];
            else
                text += Units({0xD83D, static_cast<char16_t>(0xDC00 + random() % 0x400)});
        }
        // Three bytes per unit always suffice: a BMP unit gives at most three, and a pair's two
        // units give four.
        std::string expected(text.size() * 3, '\0');
        char* in = reinterpret_cast<char*>(text.data());
        // iconv counts its input in bytes, two per UTF-16 unit.
        std::size_t inLeft = text.size() * 2;
        char* out = expected.data();
        std::size_t outLeft = expected.size();
        ASSERT_NE(iconv(reference, &in, &inLeft, &out, &outLeft), static_cast<std::size_t>(-1));
        // Trims the unused tail that iconv reports through outLeft.
        expected.resize(expected.size() - outLeft);
        ASSERT_EQ(Narrow(CP_UTF8, text), expected);
        ASSERT_EQ(Widen(CP_UTF8, expected), text);
    }
    iconv_close(reference);
}

TEST(CodePages, LengthMinusOneCountsAndWritesTheTerminator) {
    // é takes two bytes, 'a' one and the terminator one, so a length of -1 counts 4.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9a", -1, nullptr, 0, nullptr, nullptr), 4);
    char bytes[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9a", -1, bytes, 4, nullptr, nullptr), 4);
    EXPECT_EQ(std::string(bytes, 4), std::string("\xC3\xA9"
                                                 "a\0",
                                                 4));
    // é decodes to one unit, plus one for the terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\xA9", -1, nullptr, 0), 2);
    char16_t wide[2] = {u'x', u'x'};
    // 1252 converts through iconv and must still append the terminator; its byte 0x80 is the euro
    // sign.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "\x80", -1, wide, 2), 2);
    EXPECT_EQ(std::u16string(wide, 2), Units({0x20AC, 0}));
}

// One bad call, made in both directions on the text "abc": the arguments to pass and the last
// error expected.
struct FailureCase {
    const char* name;
    UINT codePage;
    DWORD flags;
    int length;
    int bufferSize;
    bool nullText;
    bool nullBuffer;
    DWORD error;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class ConversionFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ConversionFailure, ReturnsZeroWithTheReason) {
    const FailureCase& c = GetParam();
    char bytes[8] = {};
    char16_t wide[8] = {};
    // Cleared first, so a code left by an earlier call cannot satisfy the check.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WideCharToMultiByte(c.codePage, c.flags, c.nullText ? nullptr : u"abc", c.length,
                                  c.nullBuffer ? nullptr : bytes, c.bufferSize, nullptr, nullptr),
              0);
    EXPECT_EQ(GetLastError(), c.error);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(MultiByteToWideChar(c.codePage, c.flags, c.nullText ? nullptr : "abc", c.length,
                                  c.nullBuffer ? nullptr : wide, c.bufferSize),
              0);
    EXPECT_EQ(GetLastError(), c.error);
}

// A length of 0 is refused rather than giving an empty result; 'size without buffer' passes 8 with
// a null buffer; 'buffer too small' offers 2 of the 3 needed; 'no room for the terminator' offers
// 3 where -1 needs 4; the last repeats the short buffer on 1252, which converts through iconv.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConversionFailure,
    ::testing::Values(
        FailureCase{"null text", CP_UTF8, 0, 3, 0, true, true, ERROR_INVALID_PARAMETER},
        FailureCase{"length 0", CP_UTF8, 0, 0, 0, false, true, ERROR_INVALID_PARAMETER},
        FailureCase{"length -2", CP_UTF8, 0, -2, 0, false, true, ERROR_INVALID_PARAMETER},
        FailureCase{"negative size", CP_UTF8, 0, 3, -1, false, false, ERROR_INVALID_PARAMETER},
        FailureCase{"size without buffer", CP_UTF8, 0, 3, 8, false, true, ERROR_INVALID_PARAMETER},
        FailureCase{"flags", CP_UTF8, 1, 3, 0, false, true, ERROR_INVALID_FLAGS},
        FailureCase{"unknown code page", 12345, 0, 3, 0, false, true, ERROR_INVALID_PARAMETER},
        FailureCase{"buffer too small", CP_UTF8, 0, 3, 2, false, false, ERROR_INSUFFICIENT_BUFFER},
        FailureCase{"no room for the terminator", CP_UTF8, 0, -1, 3, false, false,
                    ERROR_INSUFFICIENT_BUFFER},
        FailureCase{"iconv buffer too small", 1252, 0, 3, 2, false, false,
                    ERROR_INSUFFICIENT_BUFFER}));

// For these code pages usedDefault and defaultChar must both be null; either one alone being
// non-null fails the call.
TEST(CodePages, Utf7AndUtf8RefuseTheDefaultCharacterArguments) {
    BOOL usedDefault = FALSE;
    for (UINT codePage : {CP_UTF7, CP_UTF8}) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(WideCharToMultiByte(codePage, 0, u"a", 1, nullptr, 0, nullptr, &usedDefault), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(WideCharToMultiByte(codePage, 0, u"a", 1, nullptr, 0, "?", nullptr), 0);
    }
}

struct CodePageCase {
    UINT codePage;
    std::u16string wide;
    std::string bytes;
    bool usedDefault;
};

void PrintTo(const CodePageCase& c, std::ostream* out) {
    *out << "code page " << c.codePage;
}

class OtherCodePage : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(OtherCodePage, ConvertsThroughIconvAndTellsOfUnmappedCharacters) {
    const CodePageCase& c = GetParam();
    // Starts TRUE so that a FALSE result shows the call cleared it.
    BOOL usedDefault = TRUE;
    EXPECT_EQ(Narrow(c.codePage, c.wide, &usedDefault), c.bytes);
    EXPECT_EQ(usedDefault != FALSE, c.usedDefault);
    // '?' stands in for a lost character, so only lossless cases can decode back to the input.
    if (!c.usedDefault) {
        EXPECT_EQ(Widen(c.codePage, c.bytes), c.wide);
    }
}

// 28591 and 20127 both lack U+20AC, so it becomes '?' and marks usedDefault; in 20127 a lone
// surrogate does the same; 932 covers a double-byte set.
INSTANTIATE_TEST_SUITE_P(Cases, OtherCodePage,
                         ::testing::Values(CodePageCase{1252, u"\u20AC\u00e9", "\x80\xE9", false},
                                           CodePageCase{28591, u"caf\u00e9", "caf\xE9", false},
                                           CodePageCase{28591, u"\u20AC", "?", true},
                                           CodePageCase{20127,
                                                        u"a\u20AC"
                                                        u"b",
                                                        "a?b", true},
                                           CodePageCase{20127, Units({0xD800, 'a'}), "?a", true},
                                           CodePageCase{932, u"\u3042", "\x82\xA0", false}));

TEST(CodePages, Utf7GoesThroughIconv) {
    // The same text and bytes are checked in both directions.
    EXPECT_EQ(Narrow(CP_UTF7, u"Hi Mom -\u263A-!"), "Hi Mom -+Jjo--+ACE-");
    EXPECT_EQ(Widen(CP_UTF7, "Hi Mom -+Jjo--+ACE-"), u"Hi Mom -\u263A-!");
}

TEST(CodePages, BytesACodePageLacksBecomeReplacementCharacters) {
    // 20127 defines only bytes up to 0x7F, so 0x80 decodes to U+FFFD while the letters around it
    // survive.
    EXPECT_EQ(Widen(20127, "a\x80"
                           "b"),
              Units({'a', 0xFFFD, 'b'}));
}

// 1258 has combining marks; the final 'a', with nothing after it that could combine, must still
// come out.
TEST(CodePages, TheLastLetterOfACombiningSetIsKept) {
    EXPECT_EQ(Widen(1258, "xa"), u"xa");
}

struct AnsiCase {
    const char* all;
    const char* type;
    const char* lang;
    std::u16string wide;
    std::string bytes;
};

void PrintTo(const AnsiCase& c, std::ostream* out) {
    *out << (c.all ? c.all : "-") << " " << (c.type ? c.type : "-") << " "
         << (c.lang ? c.lang : "-");
}

class AnsiCodePage : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiCodePage, IsTheCharacterSetOfTheLocale) {
    const AnsiCase& c = GetParam();
    LocaleEnvironment locale(c.all, c.type, c.lang);
    EXPECT_EQ(Narrow(CP_ACP, c.wide), c.bytes);
    EXPECT_EQ(Widen(CP_ACP, c.bytes), c.wide);
}

// The first set variable among LC_ALL, LC_CTYPE and LANG decides: an empty LC_ALL counts as unset,
// so LC_CTYPE's CP1252 applies; a @latin modifier does not hide ISO-8859-5; and LC_ALL "C", an
// unknown set or no variable at all gives UTF-8, with "C" still overriding LANG's ISO-8859-1.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnsiCodePage,
    ::testing::Values(AnsiCase{"de_DE.ISO-8859-1", "ru_RU.KOI8-R", "C.UTF-8", u"\u00e9", "\xE9"},
                      AnsiCase{"", "fr_FR.CP1252", "C.UTF-8", u"\u20AC", "\x80"},
                      AnsiCase{nullptr, nullptr, "sr_RS.ISO-8859-5@latin", u"\u0416", "\xB6"},
                      AnsiCase{"C", nullptr, "de_DE.ISO-8859-1", u"\u00e9", "\xC3\xA9"},
                      AnsiCase{nullptr, nullptr, "en_US.utf8", u"\u00e9", "\xC3\xA9"},
                      AnsiCase{"xx_XX.NO-SUCH-SET", nullptr, nullptr, u"\u00e9", "\xC3\xA9"},
                      AnsiCase{nullptr, nullptr, nullptr, u"\u00e9", "\xC3\xA9"}));
