#include "tool/walk/PieceWalk.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/LineWalk.h"
#include "tests/support/RandomText.h"
#include "tests/support/RecordedWalk.h"
#include "tool/walk/BlockWalk.h"
#include "tool/walk/LineMatch.h"

namespace {

// Runs a walk with the matcher as the deciding slot and a recorder before it.
Walked Record(const WalkUnderTest& walk, const std::vector<std::string>& errors,
              const std::vector<std::string>& oks) {
    return RecordWalk(walk, 0, [&](LineSignal& signal) {
        signal.connect(
            sigc::bind(sigc::ptr_fun(&MatchLine), std::cref(errors), std::cref(oks), false));
    });
}

// Walks the pieces between the cuts, bottom piece first.
Walked WalkPieces(const std::string& text, const std::vector<std::size_t>& cuts,
                  const std::vector<std::string>& errors, const std::vector<std::string>& oks,
                  const StringSieve* sieve) {
    return Record(
        [&](LineSignal& signal, long long& counter) {
            return WalkPiecesFromBottom(text, cuts, sieve, signal, counter);
        },
        errors, oks);
}

// From `aheadFrom`, on two threads.
Walked WalkBlocks(const std::string& bytes, BlockSizes sizes,
                  const std::vector<std::string>& errors, const std::vector<std::string>& oks,
                  const StringSieve* sieve, long long aheadFrom = -1) {
    const ReadAhead readAhead{MemoryReader(bytes.data(), bytes.size()),
                              static_cast<std::uint64_t>(aheadFrom)};
    return Record(
        [&](LineSignal& signal, long long& counter) {
            return WalkBlocksFromBottom(MemoryReader(bytes.data(), bytes.size()), bytes.size(),
                                        signal, counter, sizes, sieve,
                                        aheadFrom >= 0 ? &readAhead : nullptr);
        },
        errors, oks);
}

// Whether one of the strings, up to its first zero byte, stands anywhere in the line.
bool HoldsAnywhere(const std::string& line, const std::vector<std::string>& errors,
                   const std::vector<std::string>& oks) {
    for (const auto* list : {&errors, &oks})
        for (const std::string& string : *list)
            if (line.find(string.c_str()) != std::string::npos)
                return true;
    return false;
}

// The sieved walk must decide as the plain walk does, on the same line with the
// same count; every line it hands on must be the plain walk's line of that number,
// and hold a string, even if only behind a zero byte.
void ExpectSameDecision(const Walked& sieved, const Walked& plain,
                        const std::vector<std::string>& errors, const std::vector<std::string>& oks,
                        const std::string& context) {
    ASSERT_EQ(sieved.result, plain.result) << context;
    ASSERT_EQ(sieved.counter, plain.counter) << context;
    for (const auto& [line, number] : sieved.lines) {
        ASSERT_EQ(line, plain.lines.at(static_cast<std::size_t>(number - 1)).first)
            << number << " " << context;
        ASSERT_TRUE(HoldsAnywhere(line, errors, oks)) << number << " " << context;
    }
    if (plain.result != 0) {
        ASSERT_EQ(sieved.lines.back(), plain.lines.back()) << context;
    }
}

// Logs of the lines the matcher finds hardest: fragments of the strings, zero bytes,
// CR, empty lines, long lines, and strings that are empty or hold a line end.
struct GeneratedLog {
    std::string text;
    std::vector<std::string> errors, oks;
};

GeneratedLog Generate(std::mt19937& random, int round) {
    auto randomText = [&](std::size_t maxLength) { return RandomLogText(random, maxLength); };
    GeneratedLog log;
    log.text = randomText(round % 9 == 0 ? 1200 : 150);
    if (round % 5 == 0) { // a long line that crosses many vector windows and blocks
        std::string longLine = randomText(100 + random() % 200);
        std::replace(longLine.begin(), longLine.end(), '\n', 'b');
        log.text.insert(random() % (log.text.size() + 1), longLine);
    }
    std::vector<std::string> needles;
    for (int n = 1 + static_cast<int>(random() % 5); n > 0; --n) {
        if (random() % 2 == 0 && !log.text.empty()) {
            const std::size_t from = random() % log.text.size();
            needles.push_back(log.text.substr(from, 1 + random() % 12));
        } else {
            needles.push_back(randomText(random() % 20 == 0 ? 0 : 3));
        }
    }
    log.errors.assign(needles.begin(), needles.begin() + needles.size() / 2);
    log.oks.assign(needles.begin() + needles.size() / 2, needles.end());
    return log;
}

std::string Describe(const GeneratedLog& log, StringSieve::Vectors vectors) {
    return testing::PrintToString(log.text) + " errors " + testing::PrintToString(log.errors) +
           " oks " + testing::PrintToString(log.oks) + " vectors " +
           std::to_string(static_cast<int>(vectors));
}

const StringSieve::Vectors kVectors[] = {StringSieve::Vectors::None, StringSieve::Vectors::Sse2,
                                         StringSieve::Vectors::Best};

} // namespace

// Pieces cut at random line ends.
TEST(PieceWalk, ASieveDecidesAsEveryLineOnPiecesOfGeneratedLogs) {
    std::mt19937 random(1515);
    for (int round = 0; round < 8000; ++round) {
        const GeneratedLog log = Generate(random, round);
        const std::vector<std::size_t> cuts =
            CutsAtLineEnds(log.text, [&](std::size_t) { return random() % 4 == 0; });
        const Walked plain = WalkPieces(log.text, cuts, log.errors, log.oks, nullptr);
        for (const StringSieve::Vectors vectors : kVectors) {
            const StringSieve sieve(log.errors, log.oks, vectors);
            ExpectSameDecision(WalkPieces(log.text, cuts, log.errors, log.oks, &sieve), plain,
                               log.errors, log.oks, Describe(log, vectors));
        }
    }
}

// Read in small blocks, so that lines reach across blocks and some are longer than
// the largest, on one thread and on two; 8-bit and as UTF-16LE, each byte a code unit.
TEST(PieceWalk, ASieveDecidesAsEveryLineOnBlocksOfGeneratedLogs) {
    std::mt19937 random(1516);
    for (int round = 0; round < 1500; ++round) {
        const GeneratedLog log = Generate(random, round);
        std::string utf16 = "\xFF\xFE";
        for (const char c : log.text)
            utf16 += {c, '\0'};
        for (const std::string& bytes : {log.text, utf16})
            for (const auto& [sizes, aheadFrom] :
                 {std::pair<BlockSizes, long long>{{4, 64}, -1}, {{64, 256}, -1}, {{4, 16}, 0},
                  {{32, 32}, 0}}) {
                const Walked plain = WalkBlocks(bytes, sizes, log.errors, log.oks, nullptr);
                const StringSieve sieve(log.errors, log.oks);
                ExpectSameDecision(WalkBlocks(bytes, sizes, log.errors, log.oks, &sieve, aheadFrom),
                                   plain,
                                   log.errors, log.oks,
                                   Describe(log, StringSieve::Vectors::Best) + " blocks " +
                                       std::to_string(sizes.largest));
            }
    }
}

// Lines without a string are counted, not handed on.
TEST(PieceWalk, HandsOnOnlyLinesThatHoldAString) {
    const std::string text = "Error top\nplain\n" + std::string("hid\0Error\n", 10) + "\nbottom\n";
    const std::vector<std::string> errors = {"Error"};
    const StringSieve sieve(errors, {});
    const Walked outcome = WalkPieces(text, {0, text.size()}, errors, {}, &sieve);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.counter, 3);
    const WalkedLines expected = {{std::string("hid\0Error", 9), 3}};
    EXPECT_EQ(outcome.lines, expected);
}

// A line longer than the largest block is looked through block by block on the way to
// its start: a string is found wherever it stands, across block borders too.
TEST(PieceWalk, FindsAStringAnywhereInALineLongerThanABlock) {
    const std::vector<std::string> errors = {"NEEDLE"};
    for (std::size_t at = 0; at + 6 <= 700; ++at) {
        std::string longLine(700, '.');
        longLine.replace(at, 6, "NEEDLE");
        const std::string text = "top NEEDLE\n" + longLine + "\nbottom\n";
        const StringSieve sieve(errors, {});
        const Walked outcome = WalkBlocks(text, BlockSizes{4, 64}, errors, {}, &sieve);
        EXPECT_EQ(outcome.result, 1) << at;
        EXPECT_EQ(outcome.counter, 2) << at;
    }
    const std::string text = "top NEEDLE\n" + std::string(700, '.') + "\nbottom\n";
    const StringSieve sieve(errors, {});
    const Walked outcome = WalkBlocks(text, BlockSizes{4, 64}, errors, {}, &sieve);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.counter, 3);
    EXPECT_EQ(outcome.lines, (WalkedLines{{"top NEEDLE", 3}}));
}
