#include "tool/read/GzipLog.h"

#include <gtest/gtest.h>
#include <random>

#include "base/Error.h"
#include "tests/support/Gzip.h"
#include "tests/support/LineRules.h"
#include "tests/support/LineWalk.h"
#include "tests/support/RandomText.h"
#include "tests/support/RecordedWalk.h"
#include "tool/walk/LineMatch.h"

namespace {

// Sets `empty` to whether the uncompressed text was empty.
Walked WalkGzip(const std::string& packed, const std::vector<std::string>& errors,
                const std::vector<std::string>& oks, bool* empty = nullptr) {
    const StringSieve sieve(errors, oks);
    const LineDecider decide(errors, oks);
    bool wasEmpty = false;
    const Walked walked = RecordWalk(
        [&](LineSignal& signal, long long& counter) {
            return WalkGzipLogFromBottom(MemoryReader(packed.data(), packed.size()), sieve, decide,
                                         signal, counter, wasEmpty);
        },
        0,
        [&](LineSignal& signal) {
            signal.connect([&](const std::string* line, long long) {
                return DecideLine(*line, errors, oks).result;
            });
        });
    if (empty != nullptr)
        *empty = wasEmpty;
    return walked;
}

std::string Failure(const std::string& packed) {
    try {
        WalkGzip(packed, {"FATAL"}, {});
    } catch (const Brix::Error& error) {
        return error.GetText();
    }
    return "";
}

} // namespace

// The verdict of the uncompressed text walked from its bottom, on texts of several pieces:
// lines that decide near the top, across the cut between two pieces and at the bottom, in
// 8-bit and UTF-16LE logs.
TEST(GzipLog, DecidesAsTheUncompressedLogWalkedFromItsBottom) {
    std::mt19937 random(20261214);
    for (int round = 0; round < 30; ++round) {
        const bool utf16 = round % 3 == 2;
        const bool onePiece = round >= 8; // a text of one piece, perhaps empty
        const std::string fillerLine = utf16 ? std::string("x\0y\0z\0\n\0", 8) : "xyz xyz\n";
        std::string filler;
        while (!onePiece && filler.size() < (std::size_t{5} << 19)) // two and a half pieces
            filler += fillerLine;
        std::string text = utf16 ? "\xFF\xFE" + filler : filler;
        for (int insert = 0; insert < 3; ++insert) {
            std::string bytes = RandomLogText(random, 60);
            if (utf16 && bytes.size() % 2 != 0)
                bytes += 'b';
            const std::size_t at =
                insert == 0 ? text.size() : utf16 ? (random() % (text.size() / 2)) * 2
                                                  : random() % text.size();
            text.insert(at, bytes);
        }
        if (onePiece && round % 2 == 0)
            text = RandomLogText(random, 300);
        std::vector<std::string> errors = {RandomLogText(random, 3)};
        std::vector<std::string> oks = {RandomLogText(random, 4), "b\rA"};
        if (round % 6 == 5)
            errors.push_back("");
        const LineRules::Decision expected =
            LineRules::DecideFromBottom(LineRules::LinesFromBottom(text), errors, oks);
        bool empty = false;
        const Walked walked = WalkGzip(Gzip(text, round % 2 == 0 ? 1 : 9), errors, oks, &empty);
        const std::string context = "round " + std::to_string(round);
        EXPECT_EQ(walked.result, expected.result) << context;
        EXPECT_EQ(walked.counter, expected.lines) << context;
        EXPECT_EQ(empty, text.empty()) << context;
        if (expected.result != 0) {
            EXPECT_EQ(walked.lines, (WalkedLines{{expected.line, expected.lines}})) << context;
        } else {
            EXPECT_TRUE(walked.lines.empty()) << context;
        }
    }
}

TEST(GzipLog, MembersFollowOneAnother) {
    // gzip appends a member for each file it is given; the text is all of them in order.
    const std::string packed = Gzip("Started\nFATAL one\n") + Gzip("Started again\nquiet\n");
    const Walked walked = WalkGzip(packed, {"FATAL"}, {"Started"});
    EXPECT_EQ(walked.result, 2);
    EXPECT_EQ(walked.counter, 2);
    bool empty = false;
    EXPECT_EQ(WalkGzip(Gzip(""), {"FATAL"}, {}, &empty).result, 0);
    EXPECT_TRUE(empty);
}

// A file cut or damaged is a failure, never a verdict on what could be read of it.
TEST(GzipLog, ACutOrDamagedFileIsAFailure) {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "line " + std::to_string(i) + "\n";
    const std::string packed = Gzip(text + "FATAL at the end\n");
    std::string flipped = packed;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x55);
    std::string badSum = packed;
    badSum[badSum.size() - 6] = static_cast<char>(badSum[badSum.size() - 6] ^ 1);
    const std::string lead = "Unable to read the compressed file: ";
    EXPECT_EQ(Failure(packed.substr(0, packed.size() / 2)),
              lead + "it ends before its compressed data does");
    EXPECT_EQ(Failure(packed.substr(0, packed.size() - 4)),
              lead + "it ends before its compressed data does");
    EXPECT_EQ(Failure(""), lead + "it holds no compressed data");
    EXPECT_EQ(Failure("FATAL in plain text\n"), lead + "incorrect header check");
    EXPECT_EQ(Failure(badSum), lead + "incorrect data check");
    EXPECT_EQ(Failure(packed + "junk"), lead + "incorrect header check");
    EXPECT_NE(Failure(flipped), "");
}
