/*
 * Tests the bottom-first line walk against fixed texts, long lines and randomly cut texts. Walk
 * records the lines and counter that a walk emits, checks the walk returned 0, and hands back the
 * line count. Each test compares either with written expectations or with another walk of the same
 * text (ModelWalk, or the whole text against its pieces), so both ways must number lines from the
 * bottom alike.
 */
#include "tests/support/LineWalk.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "tests/support/RandomText.h"
#include "tests/support/RecordedWalk.h"

namespace {

WalkedLines Walk(const std::string& text, long long* counter = nullptr) {
    const Walked walked = RecordWalk([&](LineSignal& signal, long long& lines) {
        lines = -1; // the walk must set it, to 0 for a text without lines too
        return WalkLinesFromBottom(text.data(), text.size(), signal, lines);
    });
    EXPECT_EQ(walked.result, 0);
    if (counter != nullptr)
        *counter = walked.counter;
    return walked.lines;
}

} // namespace

TEST(LineWalk, HandsOnLinesBottomFirst) {
    const struct {
        std::string text;
        WalkedLines expected;
    } cases[] = {
        {"A\nB\n", {{"B", 1}, {"A", 2}}},
        {"A\nB", {{"B", 1}, {"A", 2}}},
        {"A\r\nB\r\n", {{"B\r", 1}, {"A\r", 2}}},
        {"A\rB", {{"A\rB", 1}}},
        {"\n\nA", {{"A", 1}, {"", 2}}},
        {"\n\n", {{"", 1}}},
        {"\n", {}},
        {"X", {{"X", 1}}},
        {"\xFF", {{"\xFF", 1}}},
        {"A\n\n\nB\n", {{"B", 1}, {"", 2}, {"", 3}, {"A", 4}}},
        {std::string("a\0b\nc", 5), {{"c", 1}, {std::string("a\0b", 3), 2}}},
        {std::string("\0abc\n", 5), {{std::string("\0abc", 4), 1}}},
        {std::string("\0\0", 2), {{std::string("\0\0", 2), 1}}},
        {"", {}},
        {"\xEF\xBB\xBFtop\nbottom", {{"bottom", 1}, {"\xEF\xBB\xBFtop", 2}}},
    };
    for (const auto& c : cases) {
        long long counter = -1;
        EXPECT_EQ(Walk(c.text, &counter), c.expected) << c.text;
        // The counter must equal the number of lines handed on, since no line is sieved away here.
        EXPECT_EQ(counter, static_cast<long long>(c.expected.size())) << c.text;
    }
}

TEST(LineWalk, LongLinesWhoseEndsFallAnywhere) {
    const std::size_t kWindow = 64 << 10;
    // Lengths just under, at and over the 64 KiB window, plus one spanning several windows, so
    // that the line's ends fall at every place against it.
    for (const std::size_t length : {kWindow - 1, kWindow, kWindow + 1, 3 * kWindow + 7}) {
        const std::string longLine(length, 'x');
        for (const std::string& text :
             {"top\n" + longLine + "\nbottom\n", longLine + "\n\n", "\n" + longLine}) {
            EXPECT_EQ(Walk(text), ModelWalk(text).lines) << length;
        }
    }
}

TEST(LineWalk, StopsAtTheFirstNonZeroAnswer) {
    const std::string text = "a\nb\nc\n";
    const Walked walked = RecordWalk(
        [&](LineSignal& signal, long long& counter) {
            return WalkLinesFromBottom(text.data(), text.size(), signal, counter);
        },
        2);
    // The walk stops at the second line, whose answer was non-zero, and returns that answer
    // unchanged with the counter at 2.
    EXPECT_EQ(walked.result, 7);
    EXPECT_EQ(walked.counter, 2);
    EXPECT_EQ(walked.lines.size(), 2u);
}

TEST(LineWalk, PiecesEndingAtLineEndsGiveTheSameLinesAsTheWholeText) {
    // A fixed seed makes each failing text repeatable.
    std::mt19937 random(1234);
    const std::vector<std::string> bytes = {"a", "b", "\n", "\n", "\r"};
    for (int round = 0; round < 300; ++round) {
        const std::string text = RandomPieces(random, 39, bytes);
        const std::vector<std::size_t> cuts =
            CutsAtLineEnds(text, [&](std::size_t) { return random() % 2 == 0; });
        const Walked pieces = RecordWalk([&](LineSignal& signal, long long& counter) {
            return WalkPiecesFromBottom(text, cuts, nullptr, signal, counter);
        });
        long long counter = 0;
        EXPECT_EQ(pieces.lines, Walk(text, &counter)) << '"' << text << '"';
        EXPECT_EQ(pieces.counter, counter) << '"' << text << '"';
    }
}
