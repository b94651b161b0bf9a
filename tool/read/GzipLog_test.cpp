/*
 * Tests WalkGzipLogFromBottom against what the plain text would give when walked from its bottom.
 * Random logs are checked against a rule model, and the tests also cover joined members, zero
 * bytes after the data, cut or damaged files raised as Brix::Error sentences, lines longer than a
 * piece and odd UTF-16LE last bytes. WalkGzip records a walk through RecordWalk, with a slot that
 * decides each line by DecideLine. Failure turns a thrown error into its text. The Count struct
 * stands for a counting slot in both the gzip walk and a block walk of the plain text, so their
 * counts can be compared field by field.
 */
#include "tool/read/GzipLog.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

#include "base/Error.h"
#include "tests/support/Gzip.h"
#include "tests/support/LineRules.h"
#include "tests/support/LineWalk.h"
#include "tests/support/RandomText.h"
#include "tests/support/RecordedWalk.h"
#include "tests/support/Utf16Log.h"
#include "tool/walk/BlockWalk.h"
#include "tool/walk/LineMatch.h"
#include "tool/walk/LineText.h"

namespace {

// Sets `empty` to whether the uncompressed text was empty.
Walked WalkGzip(const std::string& packed, const std::vector<std::string>& errors,
                const std::vector<std::string>& oks, bool* empty = nullptr) {
    // The sieve and the decider are built from the same strings the slot passes to DecideLine, so
    // the walk's prefilter and the slot agree on which lines decide.
    const StringSieve sieve(errors, oks);
    const LineDecider decide(errors, oks);
    bool wasEmpty = false;
    const Walked walked = RecordWalk(
        [&](LineSignal& signal, long long& counter) {
            // The piece size and the encoding are left at their defaults: only the compressed
            // bytes and the strings vary between callers.
            return WalkGzipLogFromBottom(MemoryReader(packed.data(), packed.size()), sieve, decide,
                                         signal, counter, wasEmpty);
        },
        0,
        [&](LineSignal& signal) {
            // A line that decides nothing returns 0 and the walk goes on. The first deciding line
            // ends it: an error string gives 1 and an ok string gives 2.
            signal.connect([&](const std::string* line, long long) {
                return DecideLine(*line, errors, oks).result;
            });
        });
    // Callers that pass null look only at the verdict.
    if (empty != nullptr)
        *empty = wasEmpty;
    return walked;
}

// Gives "" when the walk returns without throwing, so a failure that is expected but not raised
// shows up as an empty text.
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
    // The seed is fixed, so a failing round can be reproduced from the "round N" context.
    std::mt19937 random(20261214);
    for (int round = 0; round < 30; ++round) {
        // Every third round is UTF-16LE.
        const bool utf16 = round % 3 == 2;
        const bool onePiece = round >= 8; // a text of one piece, perhaps empty
        // In UTF-16LE the filler line is the four code units "xyz\n", 8 bytes, so the filler stays
        // aligned to code units.
        const std::string fillerLine = utf16 ? std::string("x\0y\0z\0\n\0", 8) : "xyz xyz\n";
        std::string filler;
        // 5 << 19 bytes is 2.5 MiB, which is two and a half of the default 1 MiB pieces.
        while (!onePiece && filler.size() < (std::size_t{5} << 19)) // two and a half pieces
            filler += fillerLine;
        std::string text = utf16 ? "\xFF\xFE" + filler : filler;
        for (int insert = 0; insert < 3; ++insert) {
            // There are three inserts. The first goes at the bottom and the others at random
            // places, so deciding lines can fall near the top, across a cut between pieces or at
            // the bottom.
            std::string bytes = RandomLogText(random, 60);
            // An odd insert is padded to a whole code unit, so the text after it stays aligned.
            if (utf16 && bytes.size() % 2 != 0)
                bytes += 'b';
            // For UTF-16LE a random place is rounded to an even offset, so no insert splits a code
            // unit.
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
        // LineRules works on the plain text's lines from the bottom, knowing nothing of gzip or
        // pieces, so it is the reference here.
        const LineRules::Decision expected =
            LineRules::DecideFromBottom(LineRules::LinesFromBottom(text), errors, oks);
        bool empty = false;
        const Walked walked = WalkGzip(Gzip(text, round % 2 == 0 ? 1 : 9), errors, oks, &empty);
        const std::string context = "round " + std::to_string(round);
        EXPECT_EQ(walked.result, expected.result) << context;
        EXPECT_EQ(walked.counter, expected.lines) << context;
        EXPECT_EQ(empty, text.empty()) << context;
        // A deciding text emits exactly one line: the deciding one, with its number from the
        // bottom, which is also the final counter.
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
    // A member holding no text gives verdict 0 and sets `empty`.
    EXPECT_EQ(WalkGzip(Gzip(""), {"FATAL"}, {}, &empty).result, 0);
    EXPECT_TRUE(empty);
}

// A file cut or damaged is a failure, never a verdict on what could be read of it.
TEST(GzipLog, ACutOrDamagedFileIsAFailure) {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "line " + std::to_string(i) + "\n";
    // FATAL sits at the very bottom, so a walk that judged whatever it could read would return 1.
    // Each case below must throw instead.
    const std::string packed = Gzip(text + "FATAL at the end\n");
    std::string flipped = packed;
    // Bits flipped in the middle damage the compressed data; the message is not fixed, so only the
    // raising of a failure is checked.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x55);
    std::string badSum = packed;
    // A gzip member ends with a 4-byte CRC-32 and then a 4-byte length. Six bytes from the end
    // lies inside the CRC, so the data inflates but the data check fails.
    badSum[badSum.size() - 6] = static_cast<char>(badSum[badSum.size() - 6] ^ 1);
    const std::string lead = "Unable to read the compressed file: ";
    EXPECT_EQ(Failure(packed.substr(0, packed.size() / 2)),
              lead + "it ends before its compressed data does");
    // Dropping the last four bytes removes the trailer's length field, and this too is reported as
    // ending early.
    EXPECT_EQ(Failure(packed.substr(0, packed.size() - 4)),
              lead + "it ends before its compressed data does");
    EXPECT_EQ(Failure(""), lead + "it holds no compressed data");
    EXPECT_EQ(Failure("FATAL in plain text\n"), lead + "incorrect header check");
    EXPECT_EQ(Failure(badSum), lead + "incorrect data check");
    // Bytes after a whole member are read as the header of another member, so "junk" fails as
    // plain text does.
    EXPECT_EQ(Failure(packed + "junk"), lead + "incorrect header check");
    // gzip ignores what follows zero padding; a member there would be lines lost.
    const std::string zeros(1000, '\0');
    // A member found after zero padding is refused, not skipped.
    EXPECT_EQ(Failure(packed + zeros + packed),
              lead + "other bytes follow the zero bytes after its compressed data");
    EXPECT_EQ(Failure(packed + zeros + "\x01"),
              lead + "other bytes follow the zero bytes after its compressed data");
    // Zeros alone put no member first, so they are read as a header.
    EXPECT_EQ(Failure(zeros), lead + "incorrect header check");
    EXPECT_NE(Failure(flipped), "");
}

// A preallocated file, or a tape, leaves zero bytes after the last member.
TEST(GzipLog, ZeroBytesAfterAMemberEndTheText) {
    const std::string packed = Gzip("Started\nFATAL one\n");
    // A single zero byte and a long run of zeros, each tried after one member and after two.
    for (const std::size_t zeros : {std::size_t{1}, std::size_t{200000}}) {
        for (const std::string& members : {packed, Gzip("quiet\n") + packed}) {
            const Walked walked =
                WalkGzip(members + std::string(zeros, '\0'), {"FATAL"}, {"Started"});
            EXPECT_EQ(walked.result, 1) << zeros;
            EXPECT_EQ(walked.lines, (WalkedLines{{"FATAL one", 1}})) << zeros;
        }
    }
}

// A line longer than a piece is never held: it comes as the string that decides it, and shows
// as the whole line, decompressed again.
TEST(GzipLog, ALineLongerThanAPieceComesAsItsDecidingString) {
    const std::string lead(262134, 'x'); // a string across the first cut of the output
    struct Case {
        const char* what;
        std::string text;
        int result;
        long long number;
        std::string emitted;
        std::string shown;
    };
    // The line is about 600000 bytes with FATAL in its middle, far longer than the 64-byte pieces
    // used below.
    const std::string failed = std::string(300000, 'x') + " FATAL " + std::string(300000, 'y');
    // This line has no line end and stands at the top of the text.
    const std::string started = std::string(600000, 'x') + " Started";
    std::string accented;
    // é in UTF-8 is two bytes. This is what TextOfLine must give for the UTF-16LE case's line.
    for (int i = 0; i < 300000; ++i)
        accented += "\xC3\xA9";
    const Case cases[] = {
        {"an error string in a long line", "Started\n" + failed + "\nquiet\n", 1, 2, "FATAL",
         failed},
        {"an error string across a cut", "Started\n" + lead + "FATAL\n", 1, 1, "FATAL",
         lead + "FATAL"},
        {"an ok string, at the top without a line end", started, 2, 1, "Started", started},
        {"a long line that decides nothing", "FATAL\n" + failed.substr(0, 300000) + "\n", 1, 2,
         "FATAL", "FATAL"},
        {"UTF-16LE", Utf16Log(u"Started\n" + std::u16string(300000, u'\u00e9') + u" FATAL\n"), 1, 1,
         "FATAL", accented + " FATAL"},
        // The odd last byte 0A is no code unit, let alone a line end.
        {"UTF-16LE ending in an odd byte 0A",
         Utf16Log(u"Started\n" + std::u16string(300000, u'x') + u" FATAL") + "\n", 1, 1, "FATAL",
         std::string(300000, 'x') + " FATAL"},
    };
    const std::vector<std::string> errors = {"FATAL"};
    const std::vector<std::string> oks = {"Started"};
    const StringSieve sieve(errors, oks);
    const LineDecider decide(errors, oks);
    for (const Case& c : cases) {
        const std::string packed = Gzip(c.text);
        std::vector<std::pair<std::string, std::string>> seen;
        LineSignal signal;
        // Each emission records both the deciding string that was emitted and the whole line that
        // TextOfLine shows for it.
        signal.connect([&](const std::string* line, long long) {
            seen.emplace_back(*line, TextOfLine(*line));
            return decide.Decide(*line).result;
        });
        long long counter = 0;
        bool empty = false;
        EXPECT_EQ(WalkGzipLogFromBottom(MemoryReader(packed.data(), packed.size()), sieve, decide,
                                        signal, counter, empty, nullptr, 64),
                  c.result)
            << c.what;
        EXPECT_EQ(counter, c.number) << c.what;
        // ASSERT, so seen[0] is never read when nothing was emitted.
        ASSERT_EQ(seen.size(), 1U) << c.what;
        EXPECT_EQ(seen[0].first, c.emitted) << c.what;
        // EXPECT_TRUE rather than EXPECT_EQ, so a failure prints a size instead of two strings of
        // 600000 bytes.
        EXPECT_TRUE(seen[0].second == c.shown)
            << c.what << ": " << seen[0].second.size() << " bytes";
    }
}

// An odd last byte of UTF-16LE text is no code unit: it starts no line, however small the pieces.
TEST(GzipLog, AnOddLastByteOfUtf16IsNoLine) {
    // The first text ends in "FATAL\n" plus a zero byte; the second ends in "quiet\n" plus a lone
    // 0A byte.
    for (const std::string& text : {Utf16Log(u"FATAL\n") + std::string(1, '\0'),
                                    Utf16Log(u"FATAL\nquiet\n") + "\n"}) {
        const std::string packed = Gzip(text);
        // Pieces of 1 and 3 bytes split code units, so the odd byte can land alone in a piece.
        for (const std::size_t pieceSize : {1, 2, 3, 64}) {
            const std::vector<std::string> errors = {"FATAL"}, oks;
            const StringSieve sieve(errors, oks);
            const LineDecider decide(errors, oks);
            LineSignal signal;
            signal.connect(
                [&](const std::string* line, long long) { return decide.Decide(*line).result; });
            long long counter = 0;
            bool empty = false;
            EXPECT_EQ(WalkGzipLogFromBottom(MemoryReader(packed.data(), packed.size()), sieve,
                                            decide, signal, counter, empty, nullptr, pieceSize),
                      1)
                << pieceSize;
            EXPECT_EQ(counter, text.size() < 16 ? 1 : 2) << pieceSize;
        }
    }
}

namespace {

// The plugin's way of counting: error lines are gone on past up to the newest ok line, and the
// newest of them is kept.
struct Count : PassedLines {
    explicit Count(const LineDecider& decide) : decide(decide) {}
    // Only error verdicts are gone on past, so the walk stops at the newest ok line.
    bool GoesOn(const LineVerdict& verdict) const override { return verdict.result == 1; }
    void Passed(const LineVerdict& verdict, long long lines) override {
        // Adds the older error lines the gzip walk passed without emitting to the same counter
        // Judge raises, so both walks end with equal counts.
        errors += verdict.result == 1 ? lines : 0;
    }
    // Lines that are not errors return their verdict, so an ok line ends the walk with 2. An error
    // line is counted and returns 0 so the walk goes on.
    int Judge(const std::string* line, long long number) {
        const LineVerdict verdict = decide.Decide(*line);
        if (verdict.result != 1)
            return verdict.result;
        // True only for the first error seen, which is the newest because both walks emit from the
        // bottom.
        if (errors++ == 0)
            newest = {TextOfLine(*line), number};
        return 0;
    }
    // Compares all four fields; `result` and `lines` are set after the walk, in `walk`.
    bool operator==(const Count& other) const {
        return errors == other.errors && newest == other.newest && result == other.result &&
               lines == other.lines;
    }
    // A reference: the decider must outlive the Count.
    const LineDecider& decide;
    long long errors = 0;
    std::pair<std::string, long long> newest;
    int result = 0;
    long long lines = 0;
};

} // namespace

// Counted forward, the error lines and the newest of them are those that the walk of the
// uncompressed text from its bottom counts, whatever the pieces and however long the lines.
TEST(GzipLog, CountsAsTheUncompressedLogWalkedFromItsBottom) {
    std::mt19937 random(20261215);
    const std::vector<std::string> errors = {"FATAL", "panic"};
    const std::vector<std::string> oks = {"Started"};
    const StringSieve sieve(errors, oks);
    const LineDecider decide(errors, oks);
    const std::string kinds[] = {"FATAL", "panic", "Started", "quiet"};
    for (int round = 0; round < 60; ++round) {
        std::string text;
        // Each text has between 0 and 39 lines.
        const int lines = static_cast<int>(random() % 40);
        for (int i = 0; i < lines; ++i) {
            // About one line in thirty is over 300000 bytes, longer than any piece. One in four of
            // the rest is up to 3000 bytes, and the others are under 20.
            const std::size_t length = random() % 30 == 0  ? 300000 + random() % 1000
                                       : random() % 4 == 0 ? random() % 3000
                                                           : random() % 20;
            // The kind string sits in the middle of the line; "quiet" decides nothing.
            text += std::string(length / 2, 'a') + kinds[random() % 4] +
                    std::string(length / 2, 'b') + "\n";
        }
        // Every third round drops the final line end, so the bottom line has none.
        if (round % 3 == 0 && !text.empty())
            text.pop_back();
        // Pieces range from 16 << 0 = 16 bytes to 16 << 7 = 2048 bytes.
        const std::size_t pieceSize = std::size_t{16} << (random() % 8);
        const auto walk =
            [&](const std::function<int(LineSignal&, long long&, PassedLines*)>& run) {
                Count count(decide);
                LineSignal signal;
                signal.connect([&count](const std::string* line, long long number) {
                    return count.Judge(line, number);
                });
                // The walk's counter is written straight into count.lines. The gzip walk is given
                // &count as its PassedLines, and the block walk ignores it.
                count.result = run(signal, count.lines, &count);
                return count;
            };
        const std::string packed = Gzip(text);
        const Count forward =
            walk([&](LineSignal& signal, long long& counter, PassedLines* passed) {
                bool empty = false;
                return WalkGzipLogFromBottom(MemoryReader(packed.data(), packed.size()), sieve,
                                             decide, signal, counter, empty, passed, pieceSize);
            });
        const Count expected = walk([&](LineSignal& signal, long long& counter, PassedLines*) {
            return WalkBlocksFromBottom(MemoryReader(text.data(), text.size()), text.size(), signal,
                                        counter, {64, 256}, &sieve, nullptr, &decide);
        });
        EXPECT_TRUE(forward == expected)
            << "round " << round << ": " << forward.errors << " " << forward.newest.second << " "
            << forward.result << " " << forward.lines << " against " << expected.errors << " "
            << expected.newest.second << " " << expected.result << " " << expected.lines;
    }
}
