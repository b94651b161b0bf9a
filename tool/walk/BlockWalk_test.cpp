#include "tool/walk/BlockWalk.h"
#include "tool/walk/LineText.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/LineRules.h"
#include "tests/support/LineWalk.h"
#include "tests/support/RandomText.h"
#include "tests/support/RecordedWalk.h"

namespace {

// A text read from memory that is cut to `cutTo` bytes once `readsBeforeCut` reads
// have been served, as a log is cut by its writer while it is walked. Two threads may
// read it at once.
struct CutText {
    explicit CutText(std::string bytes, int readsBeforeCut = -1, std::size_t cutTo = 0)
        : bytes(std::move(bytes)), readsBeforeCut(readsBeforeCut), cutTo(cutTo) {}
    std::string bytes;
    int readsBeforeCut;
    std::size_t cutTo;
    int reads = 0;
    std::vector<std::pair<std::uint64_t, std::size_t>> served;
    std::mutex mutex;
    std::size_t Read(std::uint64_t offset, char* into, std::size_t wanted) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (reads++ == readsBeforeCut)
            bytes.resize(std::min(bytes.size(), cutTo));
        const std::size_t got =
            offset >= bytes.size() ? 0 : std::min<std::size_t>(wanted, bytes.size() - offset);
        std::memcpy(into, bytes.data() + offset, got);
        served.emplace_back(offset, got);
        return got;
    }
};

// With a sieve and `aheadFrom`, a second thread reads ahead from there.
Walked WalkBlocks(CutText& text, BlockSizes sizes, long long stopAt = 0,
                  const StringSieve* sieve = nullptr, long long aheadFrom = -1) {
    const std::uint64_t size = text.bytes.size();
    const BlockReader read = [&text](std::uint64_t offset, char* into, std::size_t wanted) {
        return text.Read(offset, into, wanted);
    };
    ReadAhead readAhead{read, static_cast<std::uint64_t>(aheadFrom)};
    return RecordWalk(
        [&](LineSignal& signal, long long& counter) {
            return WalkBlocksFromBottom(read, size, signal, counter, sizes, sieve,
                                        aheadFrom >= 0 ? &readAhead : nullptr);
        },
        stopAt);
}

// Lines of "a", "Fatal", CR and 0xFF, empty ones, and long lines.
std::string RandomText(std::mt19937& random, std::size_t longLine) {
    const std::vector<std::string> pieces = {"a",  "Fatal", "\r",   "\n",
                                             "\n", "\n\n",  "\xFF", std::string(longLine, 'x')};
    return RandomPieces(random, 59, pieces);
}

const BlockSizes kBlockSizes[] = {{1, 1}, {1, 2}, {2, 2}, {3, 3}, {1, 16}, {7, 7}, {4, 64}};

} // namespace

TEST(BlockWalk, GivesWhatTheWholeTextGivesWhateverTheBlocks) {
    std::mt19937 random(11);
    for (int round = 0; round < 400; ++round) {
        const std::string text = RandomText(random, 1 + random() % 40);
        const long long stopAt = random() % 3 == 0 ? static_cast<long long>(random() % 12) : 0;
        const Walked expected = ModelWalk(text, stopAt);
        for (const BlockSizes sizes : kBlockSizes) {
            CutText source(text);
            ASSERT_EQ(WalkBlocks(source, sizes, stopAt), expected)
                << ::testing::PrintToString(text) << ", blocks " << sizes.first << "-"
                << sizes.largest;
        }
    }
}

namespace {

std::vector<SearchTerms> PatternKinds() {
    std::vector<SearchTerms> kinds;
    kinds.emplace_back(std::vector<std::string>{"fatal"}, std::vector<std::string>{"x{3}F"}, true);
    kinds.emplace_back(std::vector<std::string>{}, std::vector<std::string>{"^a\r"}, true);
    return kinds;
}

} // namespace

// With the strings' decider, a line longer than the largest block is never held: it is judged
// piece by piece and handed on as a stand-in that shows as the line itself. With patterns and
// -i, the sieve looks only for what every match holds, and the walk must still find each match.
TEST(BlockWalk, DecidesLongLinesAsTheWholeTextWhateverTheBlocks) {
    const std::vector<std::string> errors = {"Fatal", "xF"}, oks = {"a\r"};
    const LineDecider exact(errors, oks);
    const LineDecider patterns(PatternKinds());
    for (const LineDecider* decide : {&exact, &patterns}) {
        const StringSieve sieve(decide->Sieved());
        std::mt19937 random(29);
        for (int round = 0; round < 300; ++round) {
            const std::string text = RandomText(random, 1 + random() % 40);
            LineRules::Decision expected;
            for (const std::string& line : LineRules::LinesFromBottom(text)) {
                ++expected.lines;
                expected.line = line;
                if ((expected.result = decide->Decide(line).result) != 0)
                    break;
            }
            for (const BlockSizes sizes : kBlockSizes) {
                long long counter = 0;
                std::string shown;
                LineSignal signal;
                signal.connect([&](const std::string* line, long long) {
                    shown = TextOfLine(*line);
                    return decide->Decide(*line).result;
                });
                const int result =
                    WalkBlocksFromBottom(MemoryReader(text.data(), text.size()), text.size(),
                                         signal, counter, sizes, &sieve, nullptr, decide);
                const std::string context = ::testing::PrintToString(text) + ", blocks " +
                                            std::to_string(sizes.first) + "-" +
                                            std::to_string(sizes.largest);
                ASSERT_EQ(result, expected.result) << context;
                ASSERT_EQ(counter, expected.lines) << context;
                if (expected.result != 0) {
                    ASSERT_EQ(shown, LineRules::TextOf(expected.line)) << context;
                }
            }
        }
    }
}

TEST(BlockWalk, ReadsOnlyWhatTheWalkReaches) {
    // A verdict on the bottom line of a large text: only the bottom block is read.
    CutText text("Fatal top\n" + std::string(1 << 20, 'x') + "\nbottom\n");
    const Walked walked = WalkBlocks(text, {16, 1024}, 1);
    EXPECT_EQ(walked.lines, (WalkedLines{{"bottom", 1}}));
    std::size_t read = 0;
    for (const auto& served : text.served)
        read += served.second;
    EXPECT_LE(read, 16u + 2u) << "the first bytes, then one small block";
}

TEST(BlockWalk, LongLinesAreReadWholeIntoTheLine) {
    const std::string longLine(5000, 'y');
    const std::string texts[] = {"top\n" + longLine + "\nbottom\n", longLine + "\n\n",
                                 "\n" + longLine, longLine, "a\n" + longLine + "\n" + longLine};
    for (const std::string& text : texts) {
        CutText source(text);
        EXPECT_EQ(WalkBlocks(source, {8, 64}), ModelWalk(text)) << text.size();
    }
}

TEST(BlockWalk, ACutTextEndsTheWalkWithTheLinesReadWhole) {
    // Whenever and wherever the text is cut, the lines handed on are the bottom lines
    // of the text as it was, with their numbers: none is invented, none is a part.
    std::mt19937 random(17);
    for (int round = 0; round < 400; ++round) {
        const std::string text = RandomText(random, 1 + random() % 40);
        const Walked whole = ModelWalk(text);
        for (const BlockSizes sizes : kBlockSizes) {
            CutText source(text, static_cast<int>(random() % 8),
                           text.empty() ? 0 : random() % text.size());
            const Walked walked = WalkBlocks(source, sizes);
            ASSERT_EQ(walked.result, 0);
            ASSERT_EQ(walked.counter, static_cast<long long>(walked.lines.size()));
            ASSERT_LE(walked.lines.size(), whole.lines.size());
            ASSERT_TRUE(std::equal(walked.lines.begin(), walked.lines.end(), whole.lines.begin()))
                << ::testing::PrintToString(text) << " cut to " << source.cutTo << " after "
                << source.readsBeforeCut << " reads, blocks " << sizes.first << "-"
                << sizes.largest;
        }
    }
}

TEST(BlockWalk, ATextCutToNothingBeforeTheWalkHasNoLines) {
    CutText text("Fatal\nStarted\n", 0, 0);
    EXPECT_EQ(WalkBlocks(text, {}), Walked{});
}

TEST(BlockWalk, AReadFailurePassesThroughTheWalk) {
    const std::string text = "Fatal\n" + std::string(100, 'x') + "\nbottom\n";
    LineSignal signal;
    long long counter = 0;
    int reads = 0;
    EXPECT_THROW(WalkBlocksFromBottom(
                     [&](std::uint64_t offset, char* into, std::size_t wanted) -> std::size_t {
                         if (++reads == 3)
                             throw std::runtime_error("read failed");
                         std::memcpy(into, text.data() + offset, wanted);
                         return wanted;
                     },
                     text.size(), signal, counter, {8, 8}),
                 std::runtime_error);
}

namespace {

// A text of lines of every length up to a few blocks, some with the string "Fatal".
std::string MixedText(std::mt19937& random, std::size_t size) {
    std::string text;
    while (text.size() < size) {
        const std::size_t length = random() % 8 == 0 ? random() % 3000 : random() % 40;
        std::string line(length, 'a' + static_cast<char>(random() % 26));
        if (random() % 500 == 0 && length >= 5)
            line.replace(random() % (length - 4), 5, "Fatal");
        text += line + "\n";
    }
    return text;
}

// Reads a text from memory, failing for the offsets from `failFrom` up to `failTo`.
BlockReader FailingReader(const std::string& text, std::uint64_t failFrom, std::uint64_t failTo) {
    return [read = MemoryReader(text.data(), text.size()), failFrom,
            failTo](std::uint64_t offset, char* into, std::size_t wanted) {
        if (offset < failTo && offset + wanted > failFrom)
            throw std::runtime_error("read failed");
        return read(offset, into, wanted);
    };
}

// Decides on the first line with "Fatal"; from `aheadFrom`, on two threads.
int WalkWithSieve(const BlockReader& read, std::uint64_t size, BlockSizes sizes, long long& counter,
                  long long aheadFrom = -1) {
    const StringSieve sieve({"Fatal"}, {});
    LineSignal signal;
    signal.connect([](const std::string* line, long long) {
        return line->find("Fatal") != std::string::npos ? 1 : 0;
    });
    const ReadAhead readAhead{read, static_cast<std::uint64_t>(aheadFrom)};
    return WalkBlocksFromBottom(read, size, signal, counter, sizes, &sieve,
                                aheadFrom >= 0 ? &readAhead : nullptr);
}

} // namespace

// Blocks small enough that the two readers meet often, around lines that reach across
// many blocks.
TEST(BlockWalkThreads, TwoReadersGiveWhatOneGives) {
    std::mt19937 random(23);
    for (int round = 0; round < 6; ++round) {
        const std::string text = MixedText(random, 300000);
        const BlockReader read = FailingReader(text, text.size(), text.size());
        long long oneCounter = 0, twoCounter = 0;
        const int one = WalkWithSieve(read, text.size(), {64, 1024}, oneCounter);
        const int two = WalkWithSieve(read, text.size(), {64, 1024}, twoCounter, 0);
        EXPECT_EQ(two, one);
        EXPECT_EQ(twoCounter, oneCounter);
    }
}

// What the second reader read ahead of the walk counts only once the walk gets there.
TEST(BlockWalkThreads, AFailedReadCountsOnlyWhereTheWalkGets) {
    std::mt19937 random(29);
    const std::string text = MixedText(random, 200000) + "Fatal\n";
    const std::uint64_t middle = text.size() / 2;
    long long counter = 0;
    // The bottom line decides before the walk reaches the blocks that cannot be read.
    EXPECT_EQ(
        WalkWithSieve(FailingReader(text, 64, text.size() - 64), text.size(), {64, 64}, counter, 0),
        1);
    EXPECT_EQ(counter, 1);
    // Without "Fatal", the walk must reach the failing block, whichever thread reads it.
    std::string quiet = text;
    for (std::size_t at = quiet.find("Fatal"); at != std::string::npos; at = quiet.find("Fatal"))
        quiet[at] = 'f';
    for (const std::uint64_t failAt : {middle, middle + 64, middle + 128})
        EXPECT_THROW(WalkWithSieve(FailingReader(quiet, failAt, failAt + 1), quiet.size(), {64, 64},
                                   counter, 0),
                     std::runtime_error)
            << failAt;
}

// A text cut at any moment while both readers are at work.
TEST(BlockWalkThreads, ACutTextEndsTheWalkWithTheLinesReadWhole) {
    std::mt19937 random(31);
    const std::string text = MixedText(random, 100000);
    const Walked whole = ModelWalk(text);
    for (int round = 0; round < 40; ++round) {
        CutText source(text, static_cast<int>(random() % 400), random() % text.size());
        // Lines with "Fatal" only are handed on; each must be the whole text's of its number.
        const StringSieve sieve({"Fatal"}, {});
        const Walked walked = WalkBlocks(source, {64, 256}, 0, &sieve, 0);
        ASSERT_LE(walked.counter, whole.counter);
        for (const auto& [line, number] : walked.lines)
            ASSERT_EQ(line, whole.lines.at(static_cast<std::size_t>(number - 1)).first)
                << "cut to " << source.cutTo << " after " << source.readsBeforeCut << " reads";
    }
}
