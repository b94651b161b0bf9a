/*
 * Checks StringSieve against a plain rfind reference: random texts and strings over every vector
 * choice, strings placed by hand around the 64 KiB blocks of FindLastOfMany, the constructor's
 * cutting and dropping rules, and line-end counts and FindLastLineEnd on texts with no match.
 */
#include "tool/StringSieve.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Vectors = StringSieve::Vectors;
// Avx2 and Best can be listed on a processor without AVX2, because ScansFor then uses SSE2.
const Vectors kAllVectors[] = {Vectors::None, Vectors::Sse2, Vectors::Avx2, Vectors::Best};

// The last start of a string, read up to its first zero byte, that lies wholly in the text.
const char* LastOccurrence(const std::string& text, const std::vector<std::string>& strings) {
    const char* last = nullptr;
    for (const std::string& string : strings) {
        const std::string wanted = string.c_str();
        // Skips the strings that the sieve leaves out: empty ones, which make it match every line,
        // and ones with a line end.
        if (wanted.empty() || wanted.find('\n') != std::string::npos)
            continue;
        // The highest of the per-string last starts is the answer, so the sieve dropping strings
        // that contain others cannot change it.
        const std::size_t at = text.rfind(wanted);
        if (at != std::string::npos && (last == nullptr || text.data() + at > last))
            last = text.data() + at;
    }
    return last;
}

// The text alone in an allocation of its size, so that the sanitizer sees any read past it.
std::unique_ptr<char[]> ExactCopy(const std::string& text) {
    std::unique_ptr<char[]> copy(new char[text.size()]);
    std::copy(text.begin(), text.end(), copy.get());
    return copy;
}

std::string RandomText(std::mt19937& random, std::size_t maxLength) {
    // The zero byte, '\n', '\r' and a byte above 0x7F exercise the cutting, the line ends and the
    // high byte values.
    static const char alphabet[] = {'a', 'b', 'c', '\0', '\n', '\r', '\xFF', 'A'};
    // The length is drawn from 0 to maxLength, so empty texts occur.
    std::string text(random() % (maxLength + 1), ' ');
    for (char& c : text)
        c = alphabet[random() % sizeof alphabet];
    return text;
}

} // namespace

// Strings of one to forty bytes, pieces of the text and near misses, in texts that
// reach across several windows, and more strings than one scan takes.
TEST(StringSieve, FindsTheLastOccurrenceAsASearchForEachStringDoes) {
    // The fixed seed makes a failing round repeat.
    std::mt19937 random(15);
    for (int round = 0; round < 6000; ++round) {
        // Every fifth round takes texts of up to 400 bytes, the others up to 90.
        const std::string text = RandomText(random, round % 5 == 0 ? 400 : 90);
        std::vector<std::string> strings;
        // Every seventh round draws up to 20 strings, the others up to 5.
        for (int n = 1 + static_cast<int>(random() % (round % 7 == 0 ? 20 : 5)); n > 0; --n) {
            std::string string;
            if (random() % 2 == 0 && !text.empty()) {
                const std::size_t from = random() % text.size();
                // substr stops at the end of the text, so pieces near the end are shorter than
                // drawn.
                string = text.substr(from, 1 + random() % 40);
                // A third of the pieces get one bit flipped, which makes near misses.
                if (random() % 3 == 0)
                    string[random() % string.size()] ^= 1;
            } else {
                // These may come out empty, and the loop below then skips the sieve through
                // MatchesEveryLine.
                string = RandomText(random, 4);
            }
            strings.push_back(string);
        }
        const auto copy = ExactCopy(text);
        const char* expected = LastOccurrence(text, strings);
        // Counted from the expected start, or from the text start when there is none, as FindLast
        // counts.
        const auto lineEndsFromThere = static_cast<std::size_t>(std::count(
            expected != nullptr ? expected : text.data(), text.data() + text.size(), '\n'));
        for (const Vectors vectors : kAllVectors) {
            const StringSieve sieve(strings, {}, vectors);
            if (sieve.MatchesEveryLine())
                continue;
            std::size_t lineEnds = 0;
            // The sieve searches the copy, so the expected pointer is moved over by its offset.
            ASSERT_EQ(sieve.FindLast(copy.get(), text.size(), &lineEnds),
                      expected == nullptr ? nullptr : copy.get() + (expected - text.data()))
                << testing::PrintToString(text) << " " << testing::PrintToString(strings) << " "
                << static_cast<int>(vectors);
            ASSERT_EQ(lineEnds, lineEndsFromThere)
                << testing::PrintToString(text) << " " << testing::PrintToString(strings) << " "
                << static_cast<int>(vectors);
        }
    }
}

TEST(StringSieve, FindsTheLastOccurrenceAcrossTheBlocksOfSeveralScans) {
    std::vector<std::string> strings;
    // Sorting by size keeps "needle1" and drops "needle10" to "needle18", which contain it. Ten
    // strings remain, and "needle17" is found through "needle1".
    for (int i = 0; i < 19; ++i)
        strings.push_back("needle" + std::to_string(i));
    std::string text(200000, '.');
    const std::size_t block = 64 << 10;
    // block - 3 straddles the first block boundary, block starts the second block, and 3 * block -
    // 1 = 196607 lies in the top block.
    for (const std::size_t at : {std::size_t{0}, block - 3, block, 2 * block - 7, 3 * block - 1}) {
        std::string placed = text;
        placed.replace(at, 8, "needle17");
        // At 0 this overwrite leaves "needle37", which still holds "needle3" at 0.
        placed.replace(at / 2, 7, "needle3");
        const StringSieve sieve(strings, {});
        // With only at + 5 bytes, "needle1" at at no longer fits, so the answer falls to "needle3"
        // at at / 2; at 0 there are only 5 bytes and nothing fits.
        EXPECT_EQ(sieve.FindLast(placed.data(), placed.size()), placed.data() + at) << at;
        // A string that runs past the end of the text is not there.
        EXPECT_EQ(sieve.FindLast(placed.data(), at + 5), at == 0 ? nullptr : placed.data() + at / 2)
            << at;
    }
    const StringSieve sieve(strings, {});
    // A text of dots alone holds no string.
    EXPECT_EQ(sieve.FindLast(text.data(), text.size()), nullptr);
}

TEST(StringSieve, ReadsStringsAsTheMatcherDoes) {
    // Ten bytes: "ok" at 0, a zero byte at 5, "cd" at 6 and "x" last.
    const std::string text("ok\nab\0cd\nx", 10);
    const struct {
        std::vector<std::string> errors, oks;
        bool everyLine;
        std::ptrdiff_t last; // -1: none
    } cases[] = {
        {{"cd"}, {}, false, 6},
        {{std::string("cd\0ok", 5)}, {}, false, 6}, // up to the zero byte
        {{"b\n"}, {}, false, -1},                   // never within one line
        {{"b\n", std::string("\0", 1)}, {}, true, -1},
        {{"x"}, {""}, true, -1},
        {{"zz"}, {"ok"}, false, 0},
        {{}, {}, false, -1},
    };
    // FindLast is checked only for sieves that do not match every line.
    for (const auto& c : cases) {
        const StringSieve sieve(c.errors, c.oks);
        EXPECT_EQ(sieve.MatchesEveryLine(), c.everyLine) << testing::PrintToString(c.errors);
        if (!c.everyLine) {
            EXPECT_EQ(sieve.FindLast(text.data(), text.size()),
                      c.last < 0 ? nullptr : text.data() + c.last)
                << testing::PrintToString(c.errors);
        }
    }
}

TEST(StringSieve, CountsAndFindsLineEnds) {
    std::mt19937 random(3);
    // Long runs of line ends fill the byte counters of the vector count.
    std::vector<std::string> texts = {"", "\n", std::string(20000, '\n'), std::string(9000, 'x')};
    for (int i = 0; i < 300; ++i)
        texts.push_back(RandomText(random, i % 10 == 0 ? 3000 : 100));
    // Strings found nowhere, for one scan and for several.
    const std::vector<std::string> few = {"zz"};
    // Nine three-byte strings, against the single one of few.
    const std::vector<std::string> many = {"zz0", "zz1", "zz2", "zz3", "zz4",
                                           "zz5", "zz6", "zz7", "zz8"};
    for (const std::string& text : texts)
        for (const Vectors vectors : kAllVectors)
            for (const auto* strings : {&few, &many}) {
                const StringSieve sieve(*strings, {}, vectors);
                const auto copy = ExactCopy(text);
                const char* begin = copy.get();
                const char* end = begin + text.size();
                std::size_t lineEnds = 0;
                // No string occurs, so lineEnds must count every '\n' in the text.
                EXPECT_EQ(sieve.FindLast(begin, text.size(), &lineEnds), nullptr);
                EXPECT_EQ(lineEnds, static_cast<std::size_t>(std::count(begin, end, '\n')));
                const std::size_t last = text.rfind('\n');
                // FindLastLineEnd with unit 1 must agree with rfind.
                EXPECT_EQ(FindLastLineEnd(begin, end, 1, vectors),
                          last == std::string::npos ? nullptr : begin + last);
            }
}
