/*
 * Checks that Utf16SignsOf tells apart a mark, a leading run of zeros and text that reads as
 * UTF-16LE, over a table of byte strings that each carry the three signs they should give. Each
 * case is read whole from memory through MemoryReader. It also checks that ParseLogEncoding takes
 * the three names in any case and refuses others.
 */
#include "tool/read/LogEncoding.h"

#include <gtest/gtest.h>

#include "tests/support/LineWalk.h"
#include "tests/support/Utf16Log.h"

namespace {

// Keeps Utf16Log's bytes after the first two, so a case gets UTF-16LE units with no mark unless it
// adds FF FE itself.
std::string Units(const std::u16string& text) {
    return Utf16Log(text).substr(2);
}

struct SignsCase {
    const char* what;
    std::string bytes;
    bool marked, hole, looks;
};

// Lets gtest name a failing case by its description instead of printing its bytes.
void PrintTo(const SignsCase& c, std::ostream* out) {
    *out << c.what;
}

// Two lines of one-byte units, each ending in 0A 00: the UTF-16LE text that the cases build on.
const std::string kLines = Units(u"2026-12-13 09:00:00 request served\nFATAL Out of memory\n");

} // namespace

class Utf16SignsRun : public ::testing::TestWithParam<SignsCase> {};

TEST_P(Utf16SignsRun, TellWhatTheBytesShow) {
    const SignsCase& c = GetParam();
    const Utf16Signs signs =
        Utf16SignsOf(MemoryReader(c.bytes.data(), c.bytes.size()), c.bytes.size());
    EXPECT_EQ(signs.marked, c.marked);
    EXPECT_EQ(signs.hole, c.hole);
    EXPECT_EQ(signs.looks, c.looks);
}

// 3001 zeros start the text at an odd offset, so each unit read from an even offset gets an ASCII
// high byte and the text no longer looks. In the Cyrillic case only 7 of 13 non-zero units have a
// zero high byte, under seven in eight.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16SignsRun,
    ::testing::Values(
        SignsCase{"the mark", "\xFF\xFE" + kLines, true, false, false},
        SignsCase{"UTF-16LE lines", kLines, false, false, true},
        SignsCase{"UTF-16LE after zeros", std::string(3000, '\0') + kLines, false, true, true},
        // Past the zeros looked through, the bottom speaks alone.
        SignsCase{"UTF-16LE after a long hole", std::string(std::size_t{3} << 20, '\0') + kLines,
                  false, true, true},
        SignsCase{"at an odd offset after zeros", std::string(3001, '\0') + kLines, false, true,
                  false},
        SignsCase{"8-bit lines", "request served\nFATAL Out of memory\n", false, false, false},
        SignsCase{"8-bit lines after zeros", std::string(3000, '\0') + "FATAL Out of memory\n",
                  false, true, false},
        SignsCase{"an 8-bit line below UTF-16LE ones", kLines + kLines + "FATAL x\n", false, false,
                  false},
        SignsCase{"8-bit lines below, UTF-16LE above the bottom's sample",
                  kLines + std::string(2000, 'x') + "\n", false, false, false},
        SignsCase{"no line end", Units(u"FATAL Out of memory"), false, false, false},
        SignsCase{"mostly beyond Latin", Units(u"\u041e\u0448\u0438\u0431\u043a\u0430 FATAL\n"),
                  false, false, false},
        SignsCase{"zeros only", std::string(5000, '\0'), false, true, false},
        SignsCase{"one byte", "\n", false, false, false}));

// Refused names expect false and Auto, the value `encoding` starts with. The hyphen in utf-16le is
// required.
TEST(LogEncoding, NamesIgnoreCase) {
    const struct {
        const char* name;
        bool known;
        LogEncoding encoding;
    } cases[] = {{"auto", true, LogEncoding::Auto},        {"8BIT", true, LogEncoding::Bytes},
                 {"UTF-16le", true, LogEncoding::Utf16Le}, {"utf16le", false, LogEncoding::Auto},
                 {"utf-8", false, LogEncoding::Auto},      {"", false, LogEncoding::Auto}};
    for (const auto& c : cases) {
        LogEncoding encoding = LogEncoding::Auto;
        EXPECT_EQ(ParseLogEncoding(c.name, encoding), c.known) << c.name;
        EXPECT_EQ(encoding, c.encoding) << c.name;
    }
}
