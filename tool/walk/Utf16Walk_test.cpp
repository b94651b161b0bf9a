/*
 * Tests the bottom-up walk of UTF-16LE logs. Fixed files are checked against their expected UTF-8
 * lines, random texts are walked in blocks of many sizes and whole, and sieved walks are checked
 * against the LineRules model's verdict and lines. A file that starts with FF FE has its top line
 * headed by kMark; a file without it is walked as plain bytes. The expected walk always comes from
 * the same units converted in one piece, so anything that cutting into pieces changes shows up as
 * a failure.
 */
#include "tool/walk/Utf16Walk.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "tests/support/LineRules.h"
#include "tests/support/LineWalk.h"
#include "tests/support/RandomText.h"
#include "tests/support/RecordedWalk.h"
#include "tests/support/Utf16Log.h"
#include "tool/walk/BlockWalk.h"
#include "tool/walk/LineMatch.h"

namespace {

// Walks a whole in-memory file and records each line handed on, with its number and the result;
// stopAt is passed on to RecordWalk.
Walked WalkFile(const std::string& bytes, long long stopAt = 0) {
    return RecordWalk(
        [&](LineSignal& signal, long long& counter) {
            return WalkLinesFromBottom(bytes.data(), bytes.size(), signal, counter);
        },
        stopAt);
}

// What the walk must give: the model's lines of the whole text, converted in one piece.
Walked ModelWalkOfUnits(const std::u16string& withMark, long long stopAt) {
    // Lays each unit out low byte first, the UTF-16LE order, so U+FEFF at the front becomes FF FE
    // just as in the walked file.
    std::string bytes;
    for (const char16_t unit : withMark) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return ModelWalk(bytes, stopAt);
}

// The bytes that head the top line of each UTF-16LE case once converted.
const std::string kMark = "\xEF\xBB\xBF";

// Builds a string from raw units, so lone surrogates, which a u"" literal cannot hold, and zero
// units can be written.
std::u16string Units(std::initializer_list<char16_t> units) {
    return std::u16string(units);
}

} // namespace

// A file's bytes and its expected lines, bottom line first; PrintTo makes failures show the case's
// name rather than its bytes.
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
    Walked expected;
    for (const std::string& line : GetParam().lines)
        expected.lines.emplace_back(line, ++expected.counter);
    EXPECT_EQ(WalkFile(GetParam().bytes), expected);
}

// A trailing byte that makes no whole unit is dropped, and CR stays in its line. Lone surrogates
// become U+FFFD's bytes. Without FF FE the file is split at each 0A byte, so the zero byte after
// it starts the next line. A UTF-8 mark stays as text, and FE FF is no mark.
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
    EXPECT_EQ(walked.lines, (WalkedLines{{"ok", 1}, {"Fatal", 2}}));
}

namespace {

// A random text after the mark: lines of every kind of unit, some longer than a
// small piece, surrogate pairs and lone surrogates beside the line ends.
std::u16string RandomText(std::mt19937& random, std::size_t longLine) {
    // Samples include CR, a zero unit, both lone surrogates and a surrogate pair, which may land
    // beside line ends. One line in eight gets longLine as its length, the others 0 to 11. The
    // leading U+FEFF is there for the model; files are built from the text after it.
    const std::vector<std::u16string> samples = {
        u"a",          u"Fatal",   u"\r",           u"\u00e9",       u"\u20AC",
        u"\U0001F600", Units({0}), Units({0xD800}), Units({0xDC00}), Units({0xDBFF, 0xDFFF})};
    return u"\uFEFF" + RandomLines(random, 39, samples, [longLine](std::mt19937& random) {
               return random() % 8 == 0 ? longLine : random() % 12;
           });
}

} // namespace

TEST(Utf16Walk, BlocksGiveWhatTheWholeConversionGives) {
    std::mt19937 random(3);
    // In 300 seeded rounds, one round in four asks for a stop at a line from 0 to 19; the others
    // pass 0.
    for (int round = 0; round < 300; ++round) {
        const std::u16string text = RandomText(random, 40);
        const long long stopAt = random() % 4 == 0 ? static_cast<long long>(random() % 20) : 0;
        const Walked expected = ModelWalkOfUnits(text, stopAt);
        const std::string file = Utf16Log(text.substr(1));
        const BlockReader read = MemoryReader(file.data(), file.size());
        // Blocks in bytes, odd ones too: a block may end inside a code unit.
        const BlockSizes blockSizes[] = {{1, 1},   {2, 2},  {3, 3},  {5, 5},
                                         {17, 17}, {1, 64}, {6, 130}};
        // Every pair of block sizes must give exactly the model's walk, even where blocks end
        // inside a unit.
        for (const BlockSizes sizes : blockSizes) {
            const Walked walked = RecordWalk(
                [&](LineSignal& signal, long long& counter) {
                    return WalkBlocksFromBottom(read, file.size(), signal, counter, sizes);
                },
                stopAt);
            ASSERT_EQ(walked, expected)
                << "round " << round << ", blocks " << sizes.first << "-" << sizes.largest;
        }
        // Odd rounds end the file with a single 0A byte, half a unit, which must not change the
        // lines.
        const std::string tail = round % 2 == 0 ? "" : "\x0A";
        ASSERT_EQ(WalkFile(Utf16Log(text.substr(1), tail), stopAt), expected) << "round " << round;
    }
}

TEST(Utf16Walk, LinesLongerThanTheLargestBlockAreWhole) {
    std::mt19937 random(5);
    for (int round = 0; round < 3; ++round) {
        // Each unit takes two bytes, so a line of largest/2 + 7 units spans largest + 14 bytes and
        // cannot fit in any block.
        const std::u16string text = RandomText(random, (BlockSizes{}.largest / 2) + 7);
        EXPECT_EQ(WalkFile(Utf16Log(text.substr(1))), ModelWalkOfUnits(text, 0));
    }
}

namespace {

// Units whose bytes hold 0A, or a string's bytes, at odd offsets; zero units; U+FFFD and
// surrogates, lone or paired, which convert to U+FFFD or to four bytes.
std::u16string TrickyText(std::mt19937& random) {
    const std::vector<std::u16string> samples = {
        u"a",        u"Fatal",        u"Start",       Units({0x0A0A}), Units({0x010A}),
        Units({0x0A00}), Units({0x6100}), Units({0}), Units({0xFFFD}),  Units({0xD800}),
        Units({0xDC00}), Units({0xD83D, 0xDE00}),     u"\u00e9",       u"\r"};
    // One line in ten gets 60 to 259 as its length, the others 0 to 9.
    return u"\uFEFF" + RandomLines(random, 29, samples, [](std::mt19937& random) {
               return random() % 10 == 0 ? 60 + random() % 200 : random() % 10;
           });
}

// Pieces of the text's UTF-8, some cut inside a character and some a byte off.
std::vector<std::string> StringsFrom(std::mt19937& random, const std::string& utf8) {
    // Makes 1 to 4 strings of 1 to 12 bytes from random offsets (substr clips at the end), with
    // one bit flipped in one byte of about a quarter of them. "Fatal" is used when the text has no
    // UTF-8.
    std::vector<std::string> strings;
    for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n) {
        std::string string = utf8.empty() ? "Fatal" : utf8.substr(random() % utf8.size(),
                                                                   1 + random() % 12);
        if (random() % 4 == 0)
            string[random() % string.size()] ^= 1;
        strings.push_back(string);
    }
    return strings;
}

} // namespace

// With a sieve, UTF-16LE is searched as it stands, or converted where a string has no
// UTF-16 form: either way the lines handed on and the verdict are the model's.
TEST(Utf16Walk, ASievedWalkDecidesAsTheModel) {
    // For each of 1500 texts, the model decides from the lines and the error and ok strings. The
    // sieved walk, at three block sizes and with and without read-ahead, must match it.
    std::mt19937 random(19);
    for (int round = 0; round < 1500; ++round) {
        const std::u16string text = TrickyText(random);
        const std::string file = Utf16Log(text.substr(1));
        // Line n from the bottom sits at index n - 1, which the final check relies on.
        const std::vector<std::string> lines = LineRules::LinesFromBottom(file);
        const std::string utf8 = LineRules::Utf16LeToUtf8(file);
        const std::vector<std::string> errors = StringsFrom(random, utf8);
        const std::vector<std::string> oks = StringsFrom(random, utf8);
        const LineRules::Decision expected = LineRules::DecideFromBottom(lines, errors, oks);
        const StringSieve sieve(errors, oks);
        const BlockReader read = MemoryReader(file.data(), file.size());
        const ReadAhead readAhead{read, 0};
        for (const BlockSizes sizes : {BlockSizes{2, 8}, BlockSizes{6, 64}, BlockSizes{32, 32}})
            for (const ReadAhead* ahead : {static_cast<const ReadAhead*>(nullptr), &readAhead}) {
                const Walked walked = RecordWalk(
                    [&](LineSignal& signal, long long& counter) {
                        return WalkBlocksFromBottom(read, file.size(), signal, counter, sizes,
                                                    &sieve, ahead);
                    },
                    0,
                    [&](LineSignal& signal) {
                        // The walk's listener matches each line against the same error and ok
                        // strings the model used.
                        signal.connect(sigc::bind(sigc::ptr_fun(&MatchLine), std::cref(errors),
                                                  std::cref(oks), false));
                    });
                const std::string context = "round " + std::to_string(round) + " " +
                                            testing::PrintToString(errors) + " " +
                                            testing::PrintToString(oks);
                ASSERT_EQ(walked.result, expected.result) << context;
                ASSERT_EQ(walked.counter, expected.lines) << context;
                // Each line handed on must equal the model's line of the same number, even when
                // the walk converted only parts of the text.
                for (const auto& [line, number] : walked.lines)
                    ASSERT_EQ(line, lines.at(static_cast<std::size_t>(number - 1))) << context;
            }
    }
}
