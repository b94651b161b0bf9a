#include "tool/search/PackedSearch.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const VectorWidth kWidths[] = {VectorWidth::None, VectorWidth::Sse2, VectorWidth::Avx2,
                               VectorWidth::Best};

struct Found {
    std::ptrdiff_t at; // -1: none
    std::size_t lineEnds;
};

// A string and its fold bytes, empty when it stands byte for byte.
struct Wanted {
    std::string text;
    std::string fold;
};

bool StandsAt(const std::string& text, std::size_t at, const Wanted& wanted) {
    for (std::size_t i = 0; i < wanted.text.size(); ++i)
        if ((text[at + i] | (wanted.fold.empty() ? '\0' : wanted.fold[i])) != wanted.text[i])
            return false;
    return true;
}

// Each start from the top down, compared in full with each string.
Found PlainFindLast(const std::string& text, std::size_t from, std::size_t to, std::size_t limit,
                    const std::vector<Wanted>& strings, std::size_t unit) {
    std::size_t lineEnds = 0;
    for (std::size_t at = to; at > from;) {
        at -= unit;
        for (const Wanted& string : strings)
            if (string.text.size() <= limit - at && StandsAt(text, at, string))
                return {static_cast<std::ptrdiff_t>(at), lineEnds};
        lineEnds += text[at] == '\n' && (unit == 1 || text[at + 1] == '\0');
    }
    return {-1, lineEnds};
}

// Strings and text in code units of `unit` bytes, drawn from small alphabets so that strings
// share their first units and stand in the text, whole, cut short at its end, or nearly.
struct Alphabet {
    std::size_t unit;
    std::vector<std::string> inStrings; // no line end, no zero unit
    std::vector<std::string> filler;    // line ends and what no string starts with
};

// '@' and '`' differ as 'A' and 'a' do, but are no letters.
const Alphabet kBytes = {
    1, {"a", "b", "c", "d", "\xFF", "A", "@"}, {"x", "y", " ", "`", "\n", std::string(1, '\0')}};
// 0A and 61 ('a') at odd offsets, and a line end's bytes in other units.
const Alphabet kUtf16 = {2,
                         {std::string("a\0", 2), std::string("b\0", 2), std::string("\x0A\x0A", 2),
                          std::string("\x0A\x61", 2), std::string("\x61\x0A", 2), "aa",
                          std::string("A\0", 2), std::string("@\0", 2)},
                         {std::string("x\0", 2), std::string("\n\0", 2), std::string("\0\n", 2),
                          std::string("\0\0", 2), std::string(" a", 2)}};

bool IsLetterAt(const std::string& text, std::size_t at, std::size_t unit) {
    const int lower = text[at] | 0x20;
    return lower >= 'a' && lower <= 'z' && (unit == 1 || text[at + 1] == '\0');
}

// The string in any case: its letters in lower case, with 0x20 in their fold bytes.
Wanted AnyCase(std::string text, std::size_t unit) {
    std::string fold(text.size(), '\0');
    for (std::size_t at = 0; at < text.size(); at += unit)
        if (IsLetterAt(text, at, unit)) {
            text[at] = static_cast<char>(text[at] | 0x20);
            fold[at] = 0x20;
        }
    return {text, fold};
}

std::string InSomeCase(std::mt19937& random, std::string text, std::size_t unit) {
    for (std::size_t at = 0; at < text.size(); at += unit)
        if (IsLetterAt(text, at, unit) && random() % 2 == 0)
            text[at] = static_cast<char>(text[at] ^ 0x20);
    return text;
}

std::string Units(std::mt19937& random, const std::vector<std::string>& alphabet,
                  std::size_t count) {
    std::string text;
    while (count-- > 0)
        text += alphabet[random() % alphabet.size()];
    return text;
}

// Of 1 to 3 units, of 4 or more that share their first four, or of 4 to 12 units; with
// anyCase, about half of them in any case.
std::vector<Wanted> Strings(std::mt19937& random, const Alphabet& alphabet, std::size_t count,
                            bool withShort, bool anyCase) {
    const std::string shared = Units(random, alphabet.inStrings, 4);
    std::vector<Wanted> strings;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t kind = random() % 3;
        const std::string text =
            kind == 0 && withShort ? Units(random, alphabet.inStrings, 1 + random() % 3)
            : kind == 1            ? shared + Units(random, alphabet.inStrings, random() % 6)
                                   : Units(random, alphabet.inStrings, 4 + random() % 9);
        strings.push_back(anyCase && random() % 2 == 0 ? AnyCase(text, alphabet.unit)
                                                       : Wanted{text, ""});
    }
    return strings;
}

std::string Text(std::mt19937& random, const Alphabet& alphabet, const std::vector<Wanted>& strings,
                 std::size_t pieces) {
    std::string text;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        std::string string = strings[random() % strings.size()].text;
        switch (random() % 8) {
        case 0:
            text += InSomeCase(random, string, alphabet.unit);
            break;
        case 1: // a near miss
            string[random() % string.size()] ^= 4;
            text += string;
            break;
        case 2:
            text += Units(random, alphabet.inStrings, 1 + random() % 6);
            break;
        default:
            text += Units(random, alphabet.filler, 1 + random() % 40);
        }
    }
    // Sometimes a string cut short at the end, which does not stand there.
    const std::string& last = strings[random() % strings.size()].text;
    if (random() % 2 == 0 && last.size() > alphabet.unit)
        text += last.substr(0, last.size() - alphabet.unit);
    return text;
}

std::string Printed(const std::vector<Wanted>& strings) {
    std::string printed;
    for (const Wanted& string : strings)
        printed +=
            testing::PrintToString(string.text) + (string.fold.empty() ? " " : " (any case) ");
    return printed;
}

// The text up to limit alone in an allocation of its size, so that the sanitizer sees any
// read past it.
std::unique_ptr<char[]> CopyUpTo(const std::string& text, std::size_t limit) {
    std::unique_ptr<char[]> copy(new char[limit]);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(limit), copy.get());
    return copy;
}

} // namespace

// Every number of buckets, on both sides of each count at which a set of buckets is added, with
// texts that reach across many windows and bounds that cut windows and strings anywhere; in
// every other round some strings stand in any case.
TEST(PackedSearch, FindsTheLastStartAsAPlainSearchDoes) {
    std::mt19937 random(47);
    const std::size_t counts[] = {1, 2, 8, 9, 16, 17, 40, 48, 49, 96, 97, 144, 145, 200, 255};
    for (const Alphabet* alphabet : {&kBytes, &kUtf16}) {
        const std::size_t unit = alphabet->unit;
        for (const std::size_t count : counts) {
            for (int round = 0; round < 12; ++round) {
                const std::vector<Wanted> strings =
                    Strings(random, *alphabet, count, round % 3 != 0, round % 2 != 0);
                std::vector<SieveString> sieveStrings;
                for (const Wanted& string : strings)
                    sieveStrings.push_back(
                        SieveString{string.text.data(), string.text.size(),
                                    string.fold.empty() ? nullptr : string.fold.data()});
                std::vector<std::unique_ptr<PackedSearch>> searches;
                for (std::size_t sets = 0; sets <= kPackedSets; ++sets)
                    for (const VectorWidth vectors : kWidths)
                        searches.push_back(
                            std::make_unique<PackedSearch>(sieveStrings, unit, vectors, sets));
                const std::string text =
                    Text(random, *alphabet, strings, round % 4 == 0 ? 60 : 1 + random() % 12);
                const std::size_t units = text.size() / unit;
                for (int bounds = 0; bounds < 4; ++bounds) {
                    std::size_t limit = units, to = units, from = 0;
                    if (bounds > 0 && units > 0) {
                        limit = units - random() % (units / 4 + 1);
                        to = limit - random() % (limit / 4 + 1);
                        from = random() % (to / 2 + 1);
                    }
                    limit *= unit;
                    to *= unit;
                    from *= unit;
                    const Found expected = PlainFindLast(text, from, to, limit, strings, unit);
                    const auto copy = CopyUpTo(text, limit);
                    for (std::size_t i = 0; i < searches.size(); ++i) {
                        std::size_t lineEnds = 0;
                        const char* found =
                            searches[i]->FindLast(copy.get(), from, to, limit, lineEnds);
                        ASSERT_EQ(found == nullptr ? -1 : found - copy.get(), expected.at)
                            << count << " strings " << Printed(strings) << " in "
                            << testing::PrintToString(text) << " [" << from << ", " << to
                            << ") up to " << limit << ", sets " << i / 4 << ", vectors " << i % 4;
                        ASSERT_EQ(lineEnds, expected.lineEnds);
                    }
                }
            }
        }
    }
}
