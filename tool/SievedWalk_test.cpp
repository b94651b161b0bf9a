#include "tool/SievedWalk.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tool/LineMatch.h"

namespace {

using Lines = std::vector<std::pair<std::string, long long>>;

struct Outcome {
    int result = 0;
    long long counter = 0;
    Lines handedOn;
};

// Walks the pieces between the cuts, bottom piece first, with the matcher as the
// deciding slot and a recorder before it.
Outcome WalkPieces(const std::string& text, const std::vector<std::size_t>& cuts,
                   const std::vector<std::string>& errors, const std::vector<std::string>& oks,
                   const StringSieve* sieve) {
    Outcome outcome;
    LineSignal signal;
    signal.connect([&outcome](const std::string* line, long long number) {
        outcome.handedOn.emplace_back(*line, number);
        return 0;
    });
    signal.connect(sigc::bind(sigc::ptr_fun(&MatchLine), std::cref(errors), std::cref(oks), false));
    std::string line;
    for (std::size_t piece = cuts.size() - 1; piece > 0 && outcome.result == 0; --piece) {
        // Each piece alone in an allocation of its size, so that the sanitizer sees any
        // read past it.
        const std::size_t size = cuts[piece] - cuts[piece - 1];
        const std::unique_ptr<char[]> copy(new char[size]);
        std::copy_n(text.data() + cuts[piece - 1], size, copy.get());
        const char* start = copy.get();
        outcome.result =
            sieve != nullptr
                ? WalkSievedPieceFromBottom(start, size, piece == 1, *sieve, signal,
                                            outcome.counter, line)
                : WalkPieceFromBottom(start, size, piece == 1, signal, outcome.counter, line);
    }
    return outcome;
}

} // namespace

// Logs of the lines the matcher finds hardest: fragments of the strings, zero bytes,
// CR, empty lines, empty strings and strings with a line end, cut into pieces at
// line ends. The sieved walk must decide as the plain walk does, on the same line
// with the same count, and every line it hands on must be the plain walk's line of
// that number.
TEST(SievedWalk, DecidesAsThePlainWalkOnGeneratedLogs) {
    std::mt19937 random(1515);
    const char alphabet[] = {'a', 'b', 'c', '\0', '\n', '\n', '\r', '\xFF', 'A'};
    auto randomText = [&](std::size_t maxLength) {
        std::string text(random() % (maxLength + 1), ' ');
        for (char& c : text)
            c = alphabet[random() % sizeof alphabet];
        return text;
    };
    for (int round = 0; round < 8000; ++round) {
        std::string text = randomText(round % 9 == 0 ? 1200 : 150);
        if (round % 5 == 0) // a long line that crosses many vector windows
            text.insert(random() % (text.size() + 1), std::string(100 + random() % 200, 'b'));
        std::vector<std::string> needles;
        for (int n = 1 + static_cast<int>(random() % 5); n > 0; --n) {
            if (random() % 2 == 0 && !text.empty()) {
                const std::size_t from = random() % text.size();
                needles.push_back(text.substr(from, 1 + random() % 12));
            } else {
                needles.push_back(randomText(random() % 20 == 0 ? 0 : 3));
            }
        }
        const std::vector<std::string> errors(needles.begin(),
                                              needles.begin() + needles.size() / 2);
        const std::vector<std::string> oks(needles.begin() + needles.size() / 2, needles.end());
        std::vector<std::size_t> cuts{0};
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '\n' && random() % 4 == 0)
                cuts.push_back(i + 1);
        cuts.push_back(text.size());

        const Outcome plain = WalkPieces(text, cuts, errors, oks, nullptr);
        for (const StringSieve::Vectors vectors :
             {StringSieve::Vectors::None, StringSieve::Vectors::Sse2, StringSieve::Vectors::Best}) {
            const StringSieve sieve(errors, oks, vectors);
            const Outcome sieved = WalkPieces(text, cuts, errors, oks, &sieve);
            const auto context = [&] {
                return testing::PrintToString(text) + " " + testing::PrintToString(needles) +
                       " vectors " + std::to_string(static_cast<int>(vectors));
            };
            ASSERT_EQ(sieved.result, plain.result) << context();
            ASSERT_EQ(sieved.counter, plain.counter) << context();
            for (const auto& [line, number] : sieved.handedOn)
                ASSERT_EQ(line, plain.handedOn.at(static_cast<std::size_t>(number - 1)).first)
                    << number << " " << context();
            if (plain.result != 0) {
                ASSERT_EQ(sieved.handedOn.back(), plain.handedOn.back()) << context();
            }
        }
    }
}

// Lines without a string are counted, not handed on.
TEST(SievedWalk, HandsOnOnlyLinesThatHoldAString) {
    const std::string text = "Error top\nplain\n" + std::string("hid\0Error\n", 10) + "\nbottom\n";
    const std::vector<std::string> errors = {"Error"};
    const StringSieve sieve(errors, {});
    const Outcome outcome = WalkPieces(text, {0, text.size()}, errors, {}, &sieve);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.counter, 5);
    const Lines expected = {{std::string("hid\0Error", 9), 3}, {"Error top", 5}};
    EXPECT_EQ(outcome.handedOn, expected);
}
