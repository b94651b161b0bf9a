#include "tests/support/LineWalk.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/LineRules.h"
#include "tool/walk/PieceWalk.h"

namespace {

using Lines = std::vector<std::pair<std::string, long long>>;

// Records every line handed on; answers `stopAt` for the line with that number.
struct Recorder {
    Lines lines;
    long long stopAt = 0;
    int answer = 0;
    int OnLine(const std::string* line, long long number) {
        lines.emplace_back(*line, number);
        return number == stopAt ? answer : 0;
    }
};

Lines Walk(const std::string& text, long long* counter = nullptr) {
    Recorder recorder;
    LineSignal signal;
    signal.connect(sigc::mem_fun(recorder, &Recorder::OnLine));
    long long lines = -1;
    EXPECT_EQ(WalkLinesFromBottom(text.data(), text.size(), signal, lines), 0);
    if (counter != nullptr)
        *counter = lines;
    return recorder.lines;
}

} // namespace

TEST(LineWalk, HandsOnLinesBottomFirst) {
    const struct {
        std::string text;
        Lines expected;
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
        EXPECT_EQ(counter, static_cast<long long>(c.expected.size())) << c.text;
    }
}

TEST(LineWalk, LongLinesWhoseEndsFallAnywhere) {
    const std::size_t kWindow = 64 << 10;
    for (const std::size_t length : {kWindow - 1, kWindow, kWindow + 1, 3 * kWindow + 7}) {
        const std::string longLine(length, 'x');
        for (const std::string& text :
             {"top\n" + longLine + "\nbottom\n", longLine + "\n\n", "\n" + longLine}) {
            Lines expected;
            for (const std::string& line : LineRules::LinesFromBottom(text))
                expected.emplace_back(line, static_cast<long long>(expected.size()) + 1);
            EXPECT_EQ(Walk(text), expected) << length;
        }
    }
}

TEST(LineWalk, StopsAtTheFirstNonZeroAnswer) {
    Recorder recorder;
    recorder.stopAt = 2;
    recorder.answer = 7;
    LineSignal signal;
    signal.connect(sigc::mem_fun(recorder, &Recorder::OnLine));
    long long counter = 0;
    const std::string text = "a\nb\nc\n";
    EXPECT_EQ(WalkLinesFromBottom(text.data(), text.size(), signal, counter), 7);
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(recorder.lines.size(), 2u);
}

TEST(LineWalk, PiecesEndingAtLineEndsGiveTheSameLinesAsTheWholeText) {
    std::mt19937 random(1234);
    const char alphabet[] = "ab\n\n\r";
    for (int round = 0; round < 300; ++round) {
        std::string text(random() % 40, ' ');
        for (char& c : text)
            c = alphabet[random() % 5];
        if (!text.empty() && text[0] == '\0')
            continue;
        const Lines whole = Walk(text);

        // Cut after random line ends, then walk the pieces from the bottom.
        std::vector<std::size_t> cuts{0};
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '\n' && random() % 2 == 0)
                cuts.push_back(i + 1);
        cuts.push_back(text.size());
        Recorder recorder;
        LineSignal signal;
        signal.connect(sigc::mem_fun(recorder, &Recorder::OnLine));
        long long counter = 0;
        std::string line;
        for (std::size_t piece = cuts.size() - 1; piece > 0; --piece)
            WalkPieceFromBottom(text.data() + cuts[piece - 1], cuts[piece] - cuts[piece - 1],
                                piece == 1, nullptr, signal, counter, line);
        EXPECT_EQ(recorder.lines, whole) << '"' << text << '"';
    }
}
