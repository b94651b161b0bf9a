#include "tool/walk/LongLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/LineWalk.h"
#include "tests/support/Utf16Log.h"
#include "tool/walk/BlockWalk.h"

namespace {

constexpr BlockSizes kSmall{16, 16}; // any line of more than 16 bytes is a long one

struct Emitted {
    std::string text;
    std::string deciding; // the string that the emitted line decides by
    long long number = 0;
};

struct Walked {
    int result = 0;
    long long counter = 0;
    std::vector<Emitted> emitted;
};

Walked Walk(const BlockReader& read, std::uint64_t size, const std::vector<std::string>& errors,
            const std::vector<std::string>& oks) {
    const StringSieve sieve(errors, oks);
    const LineDecider decide(errors, oks);
    Walked walked;
    LineSignal signal;
    signal.connect([&](const std::string* line, long long number) {
        const LineVerdict verdict = decide.Decide(*line);
        walked.emitted.push_back(
            {TextOfLine(*line), verdict.string != nullptr ? *verdict.string : "", number});
        return verdict.result;
    });
    walked.result =
        WalkBlocksFromBottom(read, size, signal, walked.counter, kSmall, &sieve, nullptr, &decide);
    return walked;
}

struct Case {
    const char* name;
    std::string line; // 8-bit; empty for a UTF-16LE case
    std::u16string line16;
    std::vector<std::string> errors;
    std::vector<std::string> oks;
    int result;
    std::string deciding;
    std::string shown; // the line as -v shows it, without the padding in front
};

const std::string kFatal = "FATAL";

// Each line is walked behind paddings of 0 to 16 units, so that every string and every
// surrogate pair is cut by a piece's end in one of them.
const Case kCases[] = {
    {"StringAcrossPieces",
     std::string(30, 'x') + "FATAL" + std::string(40, 'y'),
     {},
     {kFatal},
     {"OK"},
     1,
     "FATAL",
     std::string(30, 'x') + "FATAL" + std::string(40, 'y')},
    {"FirstErrorOfTheListWinsWherever",
     "DISK full " + std::string(40, '.') + " FATAL",
     {},
     {"FATAL", "DISK"},
     {},
     1,
     "FATAL",
     "DISK full " + std::string(40, '.') + " FATAL"},
    {"ErrorAfterOkStillDecides",
     "Service started " + std::string(40, '.') + " FATAL",
     {},
     {"FATAL"},
     {"started"},
     1,
     "FATAL",
     "Service started " + std::string(40, '.') + " FATAL"},
    {"OkAlone",
     std::string(40, '.') + " Service started",
     {},
     {"FATAL"},
     {"nothing", "started"},
     2,
     "started",
     std::string(40, '.') + " Service started"},
    {"ErrorInsideOkString",
     std::string(40, '.') + " NOERRORS",
     {},
     {"ERR"},
     {"NOERRORS"},
     1,
     "ERR",
     std::string(40, '.') + " NOERRORS"},
    {"ZeroBreaksAString",
     std::string(40, '.') + std::string("FA\0TAL", 6) + std::string(20, '.'),
     {},
     {"FATAL"},
     {},
     0,
     "",
     ""},
    {"ZerosAreNotShown",
     std::string(20, '.') + std::string("\0\0FATAL\0", 8) + std::string(30, '.'),
     {},
     {"FATAL"},
     {},
     1,
     "FATAL",
     std::string(20, '.') + "FATAL" + std::string(30, '.')},
    {"Utf16PairAcrossPieces",
     "",
     u"request \U0001F600 FATAL \U0001F600\U0001F600 done ........",
     {"\xF0\x9F\x98\x80 FATAL"},
     {},
     1,
     "\xF0\x9F\x98\x80 FATAL",
     "request \xF0\x9F\x98\x80 FATAL \xF0\x9F\x98\x80\xF0\x9F\x98\x80 done ........"},
    {"Utf16StringWithNoUtf16Form",
     "",
     u"request \xFFFD then FATAL ...............",
     {"\xEF\xBF\xBD"},
     {},
     1,
     "\xEF\xBF\xBD",
     "request \xEF\xBF\xBD then FATAL ..............."},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class LongLines : public ::testing::TestWithParam<Case> {};

TEST_P(LongLines, DecidesAndShowsAsTheWholeLine) {
    const Case& c = GetParam();
    const bool utf16 = c.line.empty();
    for (std::size_t padding = 0; padding <= 16; ++padding) {
        std::string text;
        if (utf16)
            text = Utf16Log(u"above\n" + std::u16string(padding, u'_') + c.line16 + u"\nbelow\n");
        else
            text = "above\n" + std::string(padding, '_') + c.line + "\nbelow\n";
        const Walked walked =
            Walk(MemoryReader(text.data(), text.size()), text.size(), c.errors, c.oks);
        const std::string context = std::string(c.name) + " behind " + std::to_string(padding);
        EXPECT_EQ(walked.result, c.result) << context;
        if (c.result == 0) {
            EXPECT_EQ(walked.counter, 3) << context;
            EXPECT_TRUE(walked.emitted.empty()) << context;
            continue;
        }
        EXPECT_EQ(walked.counter, 2) << context;
        ASSERT_EQ(walked.emitted.size(), 1u) << context;
        EXPECT_EQ(walked.emitted[0].number, 2) << context;
        EXPECT_EQ(walked.emitted[0].deciding, c.deciding) << context;
        EXPECT_EQ(walked.emitted[0].text, std::string(padding, '_') + c.shown) << context;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LongLines, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return info.param.name;
                         });

// A text cut while its long line is read the second time is walked as far as it stood whole:
// the line is no verdict.
TEST(LongLineCut, IsNoVerdict) {
    const std::string line = std::string(40, '.') + "FATAL" + std::string(40, '.');
    const std::string text = "FATAL above\n" + line + "\nbelow\n";
    const std::uint64_t lineStart = text.find(line);
    const BlockReader whole = MemoryReader(text.data(), text.size());
    bool cut = false;
    // The walk reads blocks that end where the text ends; a read from the line's start is
    // the line being read again.
    const BlockReader read = [&](std::uint64_t offset, char* bytes, std::size_t wanted) {
        cut = cut || offset == lineStart;
        return cut ? std::size_t{0} : whole(offset, bytes, wanted);
    };
    const Walked walked = Walk(read, text.size(), {"FATAL"}, {});
    EXPECT_TRUE(cut);
    EXPECT_EQ(walked.result, 0);
    EXPECT_TRUE(walked.emitted.empty());
}

} // namespace
