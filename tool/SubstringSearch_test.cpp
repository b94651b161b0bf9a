/*
 * Checks the fast substring searches against reference answers. Random lines holding zero bytes,
 * CR, LF and 0xFF must get the same answer from ContainsAnyOf as from LineRules::HoldsAnyOf.
 * MatchLine's single pass over two lists must decide as two such checks do. Every substring of a
 * growing text must be found with its kind, and a list of twenty needles is checked as well.
 */
#include "tool/SubstringSearch.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "tests/support/LineRules.h"
#include "tool/LineMatch.h"

// The fast test must give exactly strstr's answer on the line's text, zero bytes and all.
TEST(SubstringSearch, AgreesWithStrstrOnGeneratedLines) {
    std::mt19937 random(7);
    // Holding '\0' means a search that stopped at the first zero byte would miss later matches and
    // fail the comparison.
    const char alphabet[] = {'a', 'b', 'c', '\0', '\n', '\r', '\xFF', 'A'};
    auto randomText = [&](std::size_t maxLength) {
        // The length runs from 0 to maxLength inclusive, so randomText(4) can give an empty
        // needle.
        std::string text(random() % (maxLength + 1), ' ');
        for (char& c : text)
            c = alphabet[random() % sizeof alphabet];
        return text;
    };
    for (int round = 0; round < 20000; ++round) {
        // Every seventh round uses a line of up to 300 bytes; the others use at most 70.
        const std::string line = randomText(round % 7 == 0 ? 300 : 70);
        std::vector<std::string> needles;
        for (int n = static_cast<int>(random() % 6); n > 0; --n) {
            // About a third of the needles are cut from the line so that matches occur; substr
            // clamps at the end, so from 65 of a 70-byte line with length 20 gives 5 bytes.
            if (random() % 3 == 0 && !line.empty()) {
                const std::size_t from = random() % line.size();
                needles.push_back(line.substr(from, 1 + random() % 20));
            } else {
                needles.push_back(randomText(4));
            }
        }
        auto anyOf = [&line](const std::vector<std::string>& list) {
            return LineRules::HoldsAnyOf(line, list);
        };
        ASSERT_EQ(ContainsAnyOf(line, needles), anyOf(needles))
            << testing::PrintToString(line) << " " << testing::PrintToString(needles);
        // The matcher's single pass over both lists must decide as two strstr passes do.
        const std::vector<std::string> errors(needles.begin(), needles.begin() + needles.size() / 2);
        const std::vector<std::string> oks(needles.begin() + needles.size() / 2, needles.end());
        // An error match wins over an ok match: 1, else 2 for an ok, else 0.
        const int expected = anyOf(errors) ? 1 : anyOf(oks) ? 2 : 0;
        ASSERT_EQ(MatchLine(&line, 1, errors, oks, false), expected)
            << testing::PrintToString(line) << " " << testing::PrintToString(needles);
    }
}

TEST(SubstringSearch, FindsStringsAtEveryPositionAndLength) {
    const std::string text = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Prefix lengths 2, 9, 16 … 58 of the 62-byte text.
    for (std::size_t end = 2; end <= text.size(); end += 7) {
        const std::string hay = text.substr(0, end);
        for (std::size_t from = 0; from + 2 <= hay.size(); ++from)
            for (std::size_t length = 2; from + length <= hay.size(); ++length) {
                const std::string present = hay.substr(from, length);
                // '!' never occurs in the text, so this string can never be found.
                const std::string absent = present + "!";
                const SearchString both[] = {{absent.c_str(), 1}, {present.c_str(), 2}};
                // With count 2 both strings are searched and only the present one's kind 2 comes
                // back; with count 1 only the absent one is searched, giving 0.
                ASSERT_EQ(FindStringKinds(hay.c_str(), hay.size(), both, 2, 1), 2u) << present;
                ASSERT_EQ(FindStringKinds(hay.c_str(), hay.size(), both, 1, 1), 0u) << absent;
            }
    }
}

TEST(SubstringSearch, ManyStringsAreSearchedInSeveralPasses) {
    std::vector<std::string> strings;
    for (int i = 0; i < 20; ++i)
        strings.push_back("zz" + std::to_string(i));
    EXPECT_FALSE(ContainsAnyOf("a line without any of them, long enough", strings));
    EXPECT_TRUE(ContainsAnyOf("a line that ends with zz19", strings));
    // A line that is exactly one needle, with nothing around it.
    EXPECT_TRUE(ContainsAnyOf("zz3", strings));
}
