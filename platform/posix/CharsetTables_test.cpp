// The converter of the static programs, called here directly: the tests link iconv's.

#include "platform/posix/CharsetTables.h"

#include <cstring>
#include <gtest/gtest.h>
#include <iconv.h>
#include <string>

#include "platform/CodePages.h"
#include "platform/LastError.h"
#include "platform/posix/CharsetNames.h"
#include "tests/support/LocaleEnvironment.h"

namespace {

// Both passes, as CodePages.cpp makes them; a failure shows up as "<error N>".
std::string TableNarrow(const char* charset, const std::u16string& text, char defaultChar,
                        bool& usedDefault) {
    // Counts first, then writes into exactly the counted size. Markers such as "<no table>" make a
    // failure show up in the compared result.
    const Platform::CharsetTable* table = Platform::FindCharsetTable(charset);
    if (table == nullptr)
        return "<no table>";
    std::size_t needed = 0;
    DWORD error = Platform::EncodeWithTable(*table, text.data(), text.size(), nullptr, 0,
                                            defaultChar, usedDefault, needed);
    if (error != ERROR_SUCCESS)
        return "<error " + std::to_string(error) + ">";
    // Filled with 0x7F so that a byte left unwritten shows up in the comparison.
    std::string bytes(needed, '\x7F');
    std::size_t written = 0;
    error = Platform::EncodeWithTable(*table, text.data(), text.size(), bytes.data(), needed,
                                      defaultChar, usedDefault, written);
    EXPECT_EQ(written, needed);
    // The writing pass must report the count it was given room for, and any error becomes a marker
    // string.
    return error == ERROR_SUCCESS ? bytes : "<error " + std::to_string(error) + ">";
}

std::u16string TableWiden(const char* charset, const std::string& bytes) {
    const Platform::CharsetTable* table = Platform::FindCharsetTable(charset);
    if (table == nullptr)
        return u"<no table>";
    // The counting pass must succeed and give one unit per byte.
    std::size_t needed = 0;
    EXPECT_EQ(Platform::DecodeWithTable(*table, bytes.data(), bytes.size(), nullptr, 0, needed),
              ERROR_SUCCESS);
    std::u16string text(needed, u'\x7F');
    std::size_t written = 0;
    EXPECT_EQ(
        Platform::DecodeWithTable(*table, bytes.data(), bytes.size(), text.data(), needed, written),
        ERROR_SUCCESS);
    EXPECT_EQ(written, needed);
    return text;
}

// One conversion through glibc's iconv, its shift state flushed; false where it refuses.
bool IconvConvert(iconv_t handle, const void* data, std::size_t size, std::string& result) {
    // Resets the shift state, since one handle serves many conversions.
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    // Room enough for one byte decoded to UTF-32 or one character encoded.
    char out[16];
    // iconv takes non-const input but only reads it.
    char* in = static_cast<char*>(const_cast<void*>(data));
    char* at = out;
    std::size_t inLeft = size;
    std::size_t outLeft = sizeof out;
    const auto failed = static_cast<std::size_t>(-1);
    // The second call, with no input, flushes any pending output; a failure of either call means
    // iconv cannot convert this input.
    if (iconv(handle, &in, &inLeft, &at, &outLeft) == failed ||
        iconv(handle, nullptr, nullptr, &at, &outLeft) == failed)
        return false;
    result.assign(out, static_cast<std::size_t>(at - out));
    return true;
}

// Owns an iconv_t and closes it only when opening succeeded; copying is deleted so that it is
// closed once.
class IconvHandle {
  public:
    IconvHandle(const char* to, const char* from) : handle(iconv_open(to, from)) {}
    ~IconvHandle() {
        if (IsOpen())
            iconv_close(handle);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    // iconv_open gives (iconv_t)-1 when it cannot convert between the two sets.
    bool IsOpen() const { return handle != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return handle; }

  private:
    iconv_t handle;
};

} // namespace

// One round trip: every character in wide must be in the set, so encoding it uses no default.
struct TableCase {
    const char* name;
    const char* charset; // as a caller or a locale names it
    std::u16string wide;
    std::string bytes;
};

// Names each parameter case by its description in the test output.
void PrintTo(const TableCase& c, std::ostream* out) {
    *out << c.name;
}

class TableCharset : public ::testing::TestWithParam<TableCase> {};

TEST_P(TableCharset, ConvertsBothWays) {
    const TableCase& c = GetParam();
    bool usedDefault = false;
    // The '?' default together with usedDefault shows that no character fell back to the default.
    EXPECT_EQ(TableNarrow(c.charset, c.wide, '?', usedDefault), c.bytes);
    EXPECT_FALSE(usedDefault);
    EXPECT_EQ(TableWiden(c.charset, c.bytes), c.wide);
}

// Names are spelled as callers or locales spell them: iconv's, Windows', folded or lower-case
// forms.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableCharset,
    ::testing::Values(TableCase{"Western European with the euro", "ISO-8859-15",
                                u"5 \u20AC caf\u00e9", "5 \xA4 caf\xE9"},
                      TableCase{"a locale's spelling", "iso885915", u"\u0160", "\xA6"},
                      TableCase{"Cyrillic in KOI8-R", "KOI8-R", u"\u0416\u0436", "\xF6\xD6"},
                      TableCase{"Ukrainian in KOI8-U", "koi8u", u"\u0404", "\xB4"},
                      TableCase{"Windows Latin 1", "CP1252", u"\u20AC\u201C\u00e9", "\x80\x93\xE9"},
                      TableCase{"by the Windows name", "WINDOWS-1251", u"\u0416", "\xC6"},
                      TableCase{"Central European", "cp1250", u"\u0159", "\xF8"},
                      TableCase{"DOS box drawing", "IBM437", u"\u2554\u00e9", "\xC9\x82"},
                      TableCase{"DOS Cyrillic", "CP866", u"\u0416", "\x86"},
                      TableCase{"Latin 1 is every byte", "ISO-8859-1",
                                std::u16string({0, 0x7F, 0x80, 0xFF}),
                                std::string("\0\x7F\x80\xFF", 4)},
                      TableCase{"ASCII as glibc names it", "ANSI_X3.4-1968", u"plain", "plain"}));

TEST(TableCharset, UndefinedBytesBecomeReplacementCharacters) {
    // Each byte the set leaves undefined decodes to U+FFFD, one unit per byte.
    EXPECT_EQ(TableWiden("CP1252", "a\x81\x8D"), u"a\uFFFD\uFFFD");
    EXPECT_EQ(TableWiden("ASCII", "\x80z"), u"\uFFFDz");
    EXPECT_EQ(TableWiden("ISO-8859-3", "\xA5"), u"\uFFFD");
}

TEST(TableCharset, CharactersTheSetLacksBecomeTheDefaultCharacter) {
    const struct {
        const char* charset;
        std::u16string wide;
        std::string bytes;
    } cases[] = {
        {"ISO-8859-1", u"5 \u20AC", "5 #"},
        {"KOI8-R", u"\u00e9\u0416", "#\xF6"},
        // One default character for a pair of surrogates, one for a lone one.
        {"CP1252", u"a\U0001F600b", "a#b"},
        {"CP1252", std::u16string({0xD800, 'a'}), "#a"},
        // The table's mark for an undefined byte is no character of the set.
        {"CP1252", u"\uFFFD", "#"},
    };
    // Each case must both produce the expected bytes and report that the default was used.
    for (const auto& c : cases) {
        bool usedDefault = false;
        EXPECT_EQ(TableNarrow(c.charset, c.wide, '#', usedDefault), c.bytes) << c.charset;
        EXPECT_TRUE(usedDefault) << c.charset;
    }
}

TEST(TableCharset, SetsThatAreNotSingleByteHaveNoTable) {
    // Multibyte sets, UTF-8 and UTF-7, a number outside the ISO range, an empty name and a bare
    // prefix all find no table.
    for (const char* charset :
         {"EUC-JP", "eucJP", "GB18030", "BIG5", "CP932", "UTF-7", "UTF-8", "ISO-8859-12", "", "CP"})
        EXPECT_EQ(Platform::FindCharsetTable(charset), nullptr) << charset;
}

// One code page under one locale: the set name it should resolve to, and whether a table serves
// that name.
struct StaticCodePageCase {
    const char* name;
    UINT codePage;
    const char* lang;
    const char* charset;
    bool hasTable;
};

void PrintTo(const StaticCodePageCase& c, std::ostream* out) {
    *out << c.name;
}

class StaticCodePage : public ::testing::TestWithParam<StaticCodePageCase> {};

// A set without a table fails the conversion: a static program never reads it as UTF-8.
TEST_P(StaticCodePage, IsATableOrNothing) {
    const StaticCodePageCase& c = GetParam();
    // c.lang sets the locale this case is read under, with nullptr for none.
    LocaleEnvironment locale(nullptr, nullptr, c.lang);
    const std::string charset = Platform::CharsetNamedBy(c.codePage);
    EXPECT_EQ(charset, c.charset);
    // UTF-8 is converted by code of its own, not by a table, so hasTable is checked only for other
    // sets.
    if (charset != "UTF-8") {
        EXPECT_EQ(Platform::FindCharsetTable(charset) != nullptr, c.hasTable);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaticCodePage,
    ::testing::Values(
        StaticCodePageCase{"Windows Latin 1", 1252, nullptr, "CP1252", true},
        StaticCodePageCase{"ISO Latin 9", 28605, nullptr, "ISO-8859-15", true},
        StaticCodePageCase{"ASCII", 20127, nullptr, "ASCII", true},
        StaticCodePageCase{"KOI8-U", 21866, nullptr, "KOI8-U", true},
        StaticCodePageCase{"Shift JIS", 932, nullptr, "CP932", false},
        StaticCodePageCase{"GB18030", 54936, nullptr, "GB18030", false},
        StaticCodePageCase{"UTF-7", CP_UTF7, nullptr, "UTF-7", false},
        StaticCodePageCase{"no ISO-8859-12", 28602, nullptr, "ISO-8859-12", false},
        StaticCodePageCase{"UTF-8 whatever the locale", CP_UTF8, "ru_RU.KOI8-R", "UTF-8", true},
        StaticCodePageCase{"locale of a single-byte set", CP_ACP, "de_DE.iso885915@euro",
                           "iso885915", true},
        StaticCodePageCase{"locale of KOI8-R", CP_ACP, "ru_RU.KOI8-R", "KOI8-R", true},
        StaticCodePageCase{"locale of EUC-JP", CP_ACP, "ja_JP.EUC-JP", "EUC-JP", false},
        StaticCodePageCase{"locale of an unknown set", CP_ACP, "xx_XX.NO-SUCH-SET", "NO-SUCH-SET",
                           false},
        StaticCodePageCase{"UTF-8 locale", CP_ACP, "en_US.utf8", "UTF-8", true},
        StaticCodePageCase{"locale without a set", CP_ACP, "C", "UTF-8", true},
        StaticCodePageCase{"no locale", CP_ACP, nullptr, "UTF-8", true}));

TEST(TableCharset, TellsOfAShortBuffer) {
    const Platform::CharsetTable* table = Platform::FindCharsetTable("CP1252");
    ASSERT_NE(table, nullptr);
    char bytes[2];
    char16_t wide[2];
    std::size_t written = 0;
    bool usedDefault = false;
    // A capacity of 2 for three characters: encoding fails on the third, while decoding refuses
    // before writing anything.
    EXPECT_EQ(Platform::EncodeWithTable(*table, u"abc", 3, bytes, 2, '?', usedDefault, written),
              ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(Platform::DecodeWithTable(*table, "abc", 3, wide, 2, written),
              ERROR_INSUFFICIENT_BUFFER);
}

// Every byte of every table decodes as glibc's iconv decodes it alone, and every character of
// the Basic Multilingual Plane encodes as iconv writes it where that is one byte: the tables were
// made from this iconv, and this keeps them so.
TEST(TableCharset, AgreesWithIconvOnEveryByteAndCharacter) {
    std::size_t count = 0;
    const Platform::CharsetTable* tables = Platform::CharsetTables(count);
    // Guards against an empty or short table list.
    ASSERT_GT(count, 40u);
    for (std::size_t t = 0; t < count; ++t) {
        const Platform::CharsetTable& table = tables[t];
        const std::string name = table.names[0];
        // Each table's first name, iconv's own, must find that table and not an earlier one.
        ASSERT_EQ(Platform::FindCharsetTable(name), &table);
        // UTF-32LE gives every character exactly 4 bytes, which are copied straight into expected.
        const IconvHandle decode("UTF-32LE", name.c_str());
        const IconvHandle encode(name.c_str(), "UTF-32LE");
        ASSERT_TRUE(decode.IsOpen() && encode.IsOpen()) << name;
        for (int byte = 0; byte < 256; ++byte) {
            const char in = static_cast<char>(byte);
            std::string out;
            // Where iconv refuses a byte, the table must hold the undefined mark U+FFFD.
            char32_t expected = 0xFFFD;
            if (IconvConvert(decode.Get(), &in, 1, out)) {
                // A byte that iconv decodes must give exactly one character, since a table entry
                // holds one.
                ASSERT_EQ(out.size(), 4u) << name << " byte " << byte;
                std::memcpy(&expected, out.data(), 4);
            }
            ASSERT_EQ(TableWiden(name.c_str(), std::string(1, in)),
                      std::u16string(1, static_cast<char16_t>(expected)))
                << name << " byte " << byte;
        }
        // Surrogates are skipped because alone they are not characters.
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c < 0xE000)
                continue;
            std::string expected;
            // CP1258 writes its two tone marks as the accents they stand for, which read back
            // as those; CP1255 and CP1258 write some letters as two characters. A table holds
            // neither.
            if (!IconvConvert(encode.Get(), &c, 4, expected) || expected.size() != 1 ||
                (name == "CP1258" && (c == 0x0340 || c == 0x0341)))
                expected = "\x1A";
            // c stays below 0x10000, so one UTF-16 unit holds it exactly and one byte of output is
            // enough.
            const char16_t unit = static_cast<char16_t>(c);
            char byte = 0;
            std::size_t written = 0;
            bool usedDefault = false;
            ASSERT_EQ(
                Platform::EncodeWithTable(table, &unit, 1, &byte, 1, '\x1A', usedDefault, written),
                ERROR_SUCCESS);
            ASSERT_EQ(std::string(1, byte), expected)
                << name << " U+" << std::hex << static_cast<unsigned>(c);
        }
    }
}
