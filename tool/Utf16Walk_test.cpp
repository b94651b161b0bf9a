/*
 * Checks that UTF-16LE logs are walked as the lines of their UTF-8 form. Fixed files give known
 * lines, and a walk stops at a deciding line with that line's number. Random texts walked in byte
 * blocks of several sizes, and as whole files, must give exactly what converting the whole text at
 * once and walking it gives. Record connects a recording handler to a LineSignal and captures
 * lines, result and counter in a Walked for comparison.
 */
#include "tool/Utf16Walk.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "base/Sentry.h"
#include "tests/support/Utf16Log.h"
#include "tool/BlockWalk.h"
#include "tests/support/LineWalk.h"
#include "windows/UnicodeUtils.h"

namespace {

struct Walked {
    std::vector<std::string> lines; // bottom first; the line number is the position + 1
    int result = 0;
    long long counter = 0;
    // All three must agree, so a block walk that gets line order, the stopping result or the
    // counter wrong fails.
    bool operator==(const Walked& other) const {
        return lines == other.lines && result == other.result && counter == other.counter;
    }
};

void PrintTo(const Walked& walked, std::ostream* out) {
    *out << "result " << walked.result << ", counter " << walked.counter << ", lines";
    for (const std::string& line : walked.lines)
        *out << " [" << ::testing::PrintToString(line) << "]";
}

// Records every line handed on; the line numbered stopAt ends the walk with 7.
Walked Record(const std::function<int(LineSignal&, long long&)>& walk, long long stopAt = 0) {
    Walked walked;
    LineSignal signal;
    // The handler checks that numbers run 1, 2, 3 from the bottom. A stopAt of 0 never matches,
    // because the first number is 1.
    signal.connect([&walked, stopAt](const std::string* line, long long number) {
        walked.lines.push_back(*line);
        EXPECT_EQ(number, static_cast<long long>(walked.lines.size()));
        return number == stopAt ? 7 : 0;
    });
    walked.result = walk(signal, walked.counter);
    return walked;
}

Walked WalkFile(const std::string& bytes, long long stopAt = 0) {
    return Record(
        [&](LineSignal& signal, long long& counter) {
            return WalkLinesFromBottom(bytes.data(), bytes.size(), signal, counter);
        },
        stopAt);
}

// The walk of the whole text converted in one piece: what the piecewise walk must match.
Walked WalkWholeConversion(const std::u16string& withMark, long long stopAt) {
    ArrayMemorySentry<char> converted;
    int length = 0;
    // The same code units as WCHAR, which is wchar_t on Windows.
    const std::basic_string<WCHAR> units(withMark.begin(), withMark.end());
    // The mark is converted too, so the top line starts with EF BB BF as in the file cases.
    UnicodeToMBStr(CP_UTF8, &converted.Resource(), &length, units.data(),
                   static_cast<int>(units.size()));
    const std::string text(converted.Resource(), static_cast<std::size_t>(length));
    return Record(
        [&](LineSignal& signal, long long& counter) {
            return WalkLinesFromBottom(text.data(), text.size(), signal, counter);
        },
        stopAt);
}

// The UTF-8 form of U+FEFF, expected at the front of the top line of a marked file.
const std::string kMark = "\xEF\xBB\xBF";

// Builds text from raw code units; a u"" literal cannot hold the lone surrogates some cases need.
std::u16string Units(std::initializer_list<char16_t> units) {
    return std::u16string(units);
}

} // namespace

struct FileCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.name;
}

class Utf16LogWalk : public ::testing::TestWithParam<FileCase> {};

TEST_P(Utf16LogWalk, IsWalkedAsItsUtf8Lines) {
    const Walked walked = WalkFile(GetParam().bytes);
    EXPECT_EQ(walked.lines, GetParam().lines);
    EXPECT_EQ(walked.counter, static_cast<long long>(GetParam().lines.size()));
    EXPECT_EQ(walked.result, 0);
}

// A final line end adds no empty line: "A\nB\n" gives "B", then the mark with "A". Without FF FE
// the file is walked as bytes split at 0A, and FE FF is not taken as a mark.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16LogWalk,
    ::testing::Values(FileCase{"mark alone", "\xFF\xFE", {kMark}},
                      FileCase{"mark and line end", Utf16Log(u"\n"), {kMark}},
                      FileCase{"two lines", Utf16Log(u"A\nB\n"), {"B", kMark + "A"}},
                      FileCase{"no final line end", Utf16Log(u"A\nB"), {"B", kMark + "A"}},
                      FileCase{"odd last byte dropped", Utf16Log(u"A\nB", "C"), {"B", kMark + "A"}},
                      FileCase{"CR LF", Utf16Log(u"A\r\nB\r\n"), {"B\r", kMark + "A\r"}},
                      FileCase{"empty lines", Utf16Log(u"\n\nA"), {"A", "", kMark}},
                      FileCase{"non-ASCII",
                               Utf16Log(u"\u00e9\n\u20AC\U0001F600"),
                               {"\xE2\x82\xAC\xF0\x9F\x98\x80", kMark + "\xC3\xA9"}},
                      FileCase{"lone surrogates",
                               Utf16Log(Units({'a', 0xD800, '\n', 0xDC00, 'b'})),
                               {"\xEF\xBF\xBD"
                                "b",
                                kMark + "a\xEF\xBF\xBD"}},
                      FileCase{"UTF-16 without mark is bytes",
                               std::string("A\0\n\0B\0", 6),
                               {std::string("\0B\0", 3), std::string("A\0", 2)}},
                      FileCase{"UTF-8 mark stays", kMark + "A\nB", {"B", kMark + "A"}},
                      FileCase{"FE FF is no mark",
                               "\xFE\xFF"
                               "A",
                               {"\xFE\xFF"
                                "A"}}));

TEST(Utf16Walk, StopsAtTheDecidingLineWithItsNumber) {
    const Walked walked = WalkFile(Utf16Log(u"Started\nFatal\nok\n"), 2);
    EXPECT_EQ(walked.result, 7);
    EXPECT_EQ(walked.counter, 2);
    EXPECT_EQ(walked.lines, (std::vector<std::string>{"ok", "Fatal"}));
}

namespace {

// A random text after the mark: lines of every kind of unit, some longer than a
// small piece, surrogate pairs and lone surrogates beside the line ends.
std::u16string RandomText(std::mt19937& random, std::size_t longLine) {
    // Samples include CR, a zero unit, a lone high and a lone low surrogate, and the pair DBFF
    // DFFF.
    const std::u16string samples[] = {
        u"a",          u"Fatal",   u"\r",           u"\u00e9",       u"\u20AC",
        u"\U0001F600", Units({0}), Units({0xD800}), Units({0xDC00}), Units({0xDBFF, 0xDFFF})};
    // The text starts with U+FEFF; callers pass substr(1) to Utf16Log but keep the mark for
    // WalkWholeConversion.
    std::u16string text = u"\uFEFF";
    const int lines = static_cast<int>(random() % 40);
    for (int i = 0; i < lines; ++i) {
        // About one line in eight has longLine samples; the others have up to 11.
        std::size_t length = random() % 8 == 0 ? longLine : random() % 12;
        for (std::size_t k = 0; k < length; ++k)
            text += samples[random() % std::size(samples)];
        // The last line ends with a line end only half the time.
        if (i + 1 < lines || random() % 2 == 0)
            text += u'\n';
    }
    return text;
}

} // namespace

TEST(Utf16Walk, BlocksGiveWhatTheWholeConversionGives) {
    std::mt19937 random(3);
    for (int round = 0; round < 300; ++round) {
        const std::u16string text = RandomText(random, 40);
        // A quarter of the rounds stop at a line numbered 0 to 19, and 0 never stops.
        const long long stopAt = random() % 4 == 0 ? static_cast<long long>(random() % 20) : 0;
        const Walked expected = WalkWholeConversion(text, stopAt);
        const std::string file = Utf16Log(text.substr(1));
        const BlockReader read = MemoryReader(file.data(), file.size());
        // Blocks in bytes, odd ones too: a block may end inside a code unit.
        const BlockSizes blockSizes[] = {{1, 1},   {2, 2},  {3, 3},  {5, 5},
                                         {17, 17}, {1, 64}, {6, 130}};
        // Each block size also runs against the same expected walk.
        for (const BlockSizes sizes : blockSizes) {
            const Walked walked = Record(
                [&](LineSignal& signal, long long& counter) {
                    return WalkBlocksFromBottom(read, file.size(), signal, counter, sizes);
                },
                stopAt);
            ASSERT_EQ(walked, expected)
                << "round " << round << ", blocks " << sizes.first << "-" << sizes.largest;
        }
        // In every other round a lone 0A byte follows the text; this odd last byte must not be
        // walked as a line end.
        const std::string tail = round % 2 == 0 ? "" : "\x0A";
        ASSERT_EQ(WalkFile(Utf16Log(text.substr(1), tail), stopAt), expected) << "round " << round;
    }
}

TEST(Utf16Walk, LinesLongerThanTheLargestBlockAreWhole) {
    std::mt19937 random(5);
    for (int round = 0; round < 3; ++round) {
        // Each sample is at least one code unit, so a long line of largest/2 + 7 samples is at
        // least 13 bytes longer than the largest block.
        const std::u16string text = RandomText(random, (BlockSizes{}.largest / 2) + 7);
        EXPECT_EQ(WalkFile(Utf16Log(text.substr(1))), WalkWholeConversion(text, 0));
    }
}
