/*
 * Checks StringSieve against plain searches. LastOccurrence finds the last start by rfind over
 * each string, using lower-cased text for the any-case ones. Each test compares the sieve's
 * pointer and line-end count with that result for every vector width. Texts are copied into
 * allocations of their exact size, so a sanitizer catches any read past the end. The cases cover
 * random strings and near misses, hits that straddle 64 KiB boundaries, the matcher's rules for
 * zero bytes, line ends and empty strings, line-end counting on its own, UTF-16LE forms at even
 * offsets, strings with no UTF-16 form, and string counts on both sides of the search's
 * thresholds.
 */
#include "tool/search/StringSieve.h"

#include <cctype>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/LineRules.h"
#include "tests/support/RandomText.h"
#include "tool/search/LineEnds.h"

namespace {

using Vectors = StringSieve::Vectors;
const Vectors kAllVectors[] = {Vectors::None, Vectors::Sse2, Vectors::Avx2, Vectors::Best};

// Only A to Z change, so '@' stays apart from '`'.
std::string AsciiLowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The last start of a string, read up to its first zero byte, that lies wholly in the text;
// ASCII letters of the strings in any case stand in either case.
const char* LastOccurrence(const std::string& text, const std::vector<std::string>& strings,
                           const std::vector<std::string>& anyCase = {}) {
    const char* last = nullptr;
    const std::string lowerText = AsciiLowerCase(text);
    for (const auto* list : {&strings, &anyCase})
        for (const std::string& string : *list) {
            // Each string is read up to its first zero byte, so "cd\0ok" becomes "cd". Empty
            // strings and strings that hold a line end are skipped, since the sieve leaves them
            // out.
            const std::string wanted = string.c_str();
            if (wanted.empty() || wanted.find('\n') != std::string::npos)
                continue;
            // Any-case strings are searched in lower-cased text; for example, in "xAbab" the
            // any-case "AB" stands last at 3.
            const std::size_t at =
                list == &strings ? text.rfind(wanted) : lowerText.rfind(AsciiLowerCase(wanted));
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
    // Zero bytes, CR, 0xFF and '@' exercise zero-byte truncation, bytes that are not line ends,
    // high bytes and the case rule.
    static const std::vector<std::string> bytes = {
        "a", "b", "c", std::string(1, '\0'), "\n", "\r", "\xFF", "A", "B", "@"};
    return RandomPieces(random, maxLength, bytes);
}

} // namespace

// Strings of one to forty bytes, pieces of the text and near misses, in texts that
// reach across several windows, and more strings than one scan takes; in every third round
// some stand in any case, where '@' and '`' differ as 'A' and 'a' do not.
TEST(StringSieve, FindsTheLastOccurrenceAsASearchForEachStringDoes) {
    std::mt19937 random(15);
    // Every fifth round draws a text of up to 400 bytes, every seventh up to 20 strings (more than
    // one scan takes), and every third adds any-case strings.
    for (int round = 0; round < 6000; ++round) {
        const std::string text = RandomText(random, round % 5 == 0 ? 400 : 90);
        std::vector<std::string> strings, anyCase;
        for (int n = 1 + static_cast<int>(random() % (round % 7 == 0 ? 20 : 5)); n > 0; --n) {
            std::string string;
            // Half the strings are cut from the text, so they occur in it. A third of those get
            // one bit flipped, giving a near miss such as 'a' becoming '`'.
            if (random() % 2 == 0 && !text.empty()) {
                const std::size_t from = random() % text.size();
                string = text.substr(from, 1 + random() % 40);
                if (random() % 3 == 0)
                    string[random() % string.size()] ^= 1;
            } else {
                // A short random string may start with a zero byte, which reads as empty and makes
                // the sieve match every line.
                string = RandomText(random, 4);
            }
            (round % 3 == 0 && random() % 2 == 0 ? anyCase : strings).push_back(string);
        }
        const auto copy = ExactCopy(text);
        const char* expected = LastOccurrence(text, strings, anyCase);
        // Line ends are counted from the expected start, or from the text's start when there is
        // none, to the end.
        const auto lineEndsFromThere = static_cast<std::size_t>(std::count(
            expected != nullptr ? expected : text.data(), text.data() + text.size(), '\n'));
        for (const Vectors vectors : kAllVectors) {
            const StringSieve sieve(SieveStrings{strings, anyCase}, vectors);
            // A sieve that matches every line is not compared with LastOccurrence.
            if (sieve.MatchesEveryLine())
                continue;
            std::size_t lineEnds = 0;
            ASSERT_EQ(sieve.FindLast(copy.get(), text.size(), &lineEnds),
                      expected == nullptr ? nullptr : copy.get() + (expected - text.data()))
                << testing::PrintToString(text) << " " << testing::PrintToString(strings) << " "
                << testing::PrintToString(anyCase) << " " << static_cast<int>(vectors);
            ASSERT_EQ(lineEnds, lineEndsFromThere)
                << testing::PrintToString(text) << " " << testing::PrintToString(strings) << " "
                << static_cast<int>(vectors);
        }
    }
}

TEST(StringSieve, FindsTheLastOccurrenceAcrossTheBlocksOfSeveralScans) {
    std::vector<std::string> strings;
    // There are nineteen strings, more than one scan takes. "needle17" also holds "needle1", which
    // stands at the same start.
    for (int i = 0; i < 19; ++i)
        strings.push_back("needle" + std::to_string(i));
    std::string text(200000, '.');
    // Hits are placed at and across 64 KiB boundaries; for example, at block - 3 the eight bytes
    // run across one.
    const std::size_t block = 64 << 10;
    for (const std::size_t at : {std::size_t{0}, block - 3, block, 2 * block - 7, 3 * block - 1}) {
        std::string placed = text;
        placed.replace(at, 8, "needle17");
        // A second hit goes at half the offset. At 0 it overwrites the first and leaves
        // "needle37", where "needle3" also starts.
        placed.replace(at / 2, 7, "needle3");
        const StringSieve sieve(strings, {});
        // When the text is cut at at + 5, the eight-byte hit is gone and the seven-byte one at at
        // / 2 stands last. For block - 3 that hit is at 32766 and ends at 32773, inside 65538
        // bytes. At 0 nothing fits in five bytes.
        EXPECT_EQ(sieve.FindLast(placed.data(), placed.size()), placed.data() + at) << at;
        // A string that runs past the end of the text is not there.
        EXPECT_EQ(sieve.FindLast(placed.data(), at + 5), at == 0 ? nullptr : placed.data() + at / 2)
            << at;
    }
    const StringSieve sieve(strings, {});
    EXPECT_EQ(sieve.FindLast(text.data(), text.size()), nullptr);
}

TEST(StringSieve, ReadsStringsAsTheMatcherDoes) {
    // The bytes are: "ok" at 0, a line end at 2, "ab" at 3, a zero byte at 5, "cd" at 6, a line
    // end at 8 and "x" at 9.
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
    for (const auto& c : cases) {
        const StringSieve sieve(c.errors, c.oks);
        EXPECT_EQ(sieve.MatchesEveryLine(), c.everyLine) << testing::PrintToString(c.errors);
        // Cases whose string is empty or starts with a zero byte match every line, so only the
        // other cases are searched.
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
    // Nine strings is more than kScannedOnce, so the packed search counts these line ends instead
    // of the single scan.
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
                EXPECT_EQ(sieve.FindLast(begin, text.size(), &lineEnds), nullptr);
                // Nothing is found, so the count runs from the start of the text and covers every
                // '\n' in it.
                EXPECT_EQ(lineEnds, static_cast<std::size_t>(std::count(begin, end, '\n')));
                const std::size_t last = text.rfind('\n');
                EXPECT_EQ(FindLastLineEnd(begin, end, 1, vectors),
                          last == std::string::npos ? nullptr : begin + last);
            }
}

namespace {

std::string LittleEndian(const std::u16string& units) {
    std::string bytes;
    for (const char16_t unit : units)
        bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    return bytes;
}

} // namespace

// In UTF-16LE only the units count: a string's bytes, or 0A, at an odd offset are none of its.
TEST(StringSieve, FindsUtf16FormsAndLineEndsAtEvenOffsetsOnly) {
    std::mt19937 random(21);
    // Besides 'a', 'b', the line end and zero, the alphabet holds units whose low byte is 0A but
    // whose high byte is not zero, and units with 0A or 'a' in the odd byte. None of these is a
    // line end or an 'a'.
    std::vector<std::u16string> alphabet;
    for (const char16_t unit :
         {u'a', u'b', u'\n', u'\x0A0A', u'\x010A', u'\x0A00', u'\x6100', u'\x6261', u'\0'})
        alphabet.emplace_back(1, unit);
    for (int round = 0; round < 3000; ++round) {
        const std::u16string units = RandomPieces(random, round % 5 == 0 ? 299 : 59, alphabet);
        const std::string text = LittleEndian(units);
        std::vector<std::u16string> forms;
        for (int n = 1 + static_cast<int>(random() % (round % 7 == 0 ? 12 : 4)); n > 0; --n) {
            // Each form is up to 8 units cut from the text, or "ab" when the text is empty.
            std::u16string form =
                units.empty() ? u"ab" : units.substr(random() % units.size(), 1 + random() % 8);
            // A form is cut at its first zero unit, whose UTF-8 zero byte would end the string.
            // Forms left empty or holding a line end are dropped.
            form = form.substr(0, form.find(u'\0'));
            if (!form.empty() && form.find(u'\n') == std::u16string::npos)
                forms.push_back(form);
        }
        if (forms.empty())
            continue;
        // The sieve is built from UTF-8 strings, so ForUtf16Le must give back these forms.
        std::vector<std::string> strings;
        for (const std::u16string& form : forms)
            strings.push_back(LineRules::Utf16LeToUtf8(LittleEndian(form)));
        std::size_t last = std::string::npos;
        // The reference is the last even offset where a form's bytes stand whole; the compare
        // fails where the text ends first.
        for (std::size_t at = 0; at < text.size(); at += 2)
            for (const std::u16string& form : forms)
                if (text.compare(at, form.size() * 2, LittleEndian(form)) == 0)
                    last = at;
        std::size_t lineEnds = 0, lastLineEnd = std::string::npos;
        // Line ends are counted by whole units only, from the last hit or from the start.
        for (std::size_t at = last == std::string::npos ? 0 : last; at < text.size(); at += 2)
            lineEnds += units[at / 2] == u'\n';
        for (std::size_t at = 0; at < text.size(); at += 2)
            if (units[at / 2] == u'\n')
                lastLineEnd = at;
        const auto copy = ExactCopy(text);
        for (const Vectors vectors : kAllVectors) {
            const auto sieve = StringSieve(strings, {}, vectors).ForUtf16Le();
            // No unit of the alphabet is a surrogate or U+FFFD, so every string has a form.
            ASSERT_NE(sieve, nullptr);
            std::size_t counted = 0;
            ASSERT_EQ(sieve->FindLast(copy.get(), text.size(), &counted),
                      last == std::string::npos ? nullptr : copy.get() + last)
                << testing::PrintToString(units) << " " << static_cast<int>(vectors);
            ASSERT_EQ(counted, lineEnds) << testing::PrintToString(units);
            ASSERT_EQ(FindLastLineEnd(copy.get(), copy.get() + text.size(), 2, vectors),
                      lastLineEnd == std::string::npos ? nullptr : copy.get() + lastLineEnd);
        }
    }
}

TEST(StringSieve, HasNoUtf16FormForAStringThatMayStandInsideACharacter) {
    const struct {
        std::string string;
        bool hasForm;
    } cases[] = {
        {"Fatal", true},         {"\xC3\xA9t\xC3\xA9", true}, {"\xF0\x9F\x98\x80", true},
        {"\xA9t", false},        // the end of a character
        {"\xC3", false},         // the start of one
        {"\xEF\xBF\xBD", false}, // U+FFFD, which an unpaired surrogate becomes
        {"\xED\xA0\x80", false}, // a surrogate written as UTF-8
    };
    // A string that is not well-formed UTF-8, or that holds U+FFFD, leaves the whole sieve with no
    // UTF-16 form.
    for (const auto& c : cases)
        EXPECT_EQ(StringSieve({c.string}, {}).ForUtf16Le() != nullptr, c.hasForm)
            << testing::PrintToString(c.string);
}

// On both sides of the counts from which the packed search takes more buckets and from which
// fingerprints are used (above 200 strings of four bytes or more), with strings that share their
// first four bytes and strings too short for a fingerprint, 8-bit and UTF-16LE.
TEST(StringSieve, ManyStringsAreFoundAsASearchForEachStringDoes) {
    std::mt19937 random(33);
    // Each word takes four letters from first on: 'a' gives a to d, and 'Q' gives Q to T, which no
    // filler holds.
    const auto word = [&](std::size_t length, char first = 'a') {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<char>(first + random() % 4);
        return text;
    };
    // The counts sit near where the packed search adds sets (48/49, 96/97, 144/145). At 300 and
    // 400, about three in four strings are four bytes or more, which puts them above the
    // fingerprint threshold of 200. Strings held in others are dropped first, so the counts are
    // approximate.
    for (const std::size_t count : {8, 9, 16, 41, 48, 49, 64, 97, 145, 300, 400}) {
        for (int round = 0; round < 60; ++round) {
            // In every third round some strings stand in any case, and pieces of the text
            // are in upper case.
            std::vector<std::string> strings, anyCase;
            for (std::size_t i = 0; i < count; ++i) {
                // Kind 0 is one to three letters from Q, too short for a fingerprint. Kind 1
                // shares the first four bytes "abca". Kinds 2 and 3 are four to fifteen letters.
                const std::size_t kind = random() % 4;
                (round % 3 == 0 && random() % 4 == 0 ? anyCase : strings)
                    .push_back(kind == 0   ? word(1 + random() % 3, 'Q')     // no fingerprint
                               : kind == 1 ? "abca" + word(1 + random() % 5) // a shared one
                                           : word(4 + random() % 12));
            }
            // Picks the i-th string over both lists. In any-case rounds half the pieces are
            // upper-cased, so exact strings holding a to d no longer match there.
            const auto piece = [&] {
                const std::size_t i = random() % count;
                std::string text = i < strings.size() ? strings[i] : anyCase[i - strings.size()];
                if (round % 3 == 0 && random() % 2 == 0)
                    for (char& c : text)
                        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                return text;
            };
            std::string text;
            // There are up to 39 pieces: one in five is a line end, one in three of the rest is a
            // string, and the others are "xy" followed by up to five letters.
            for (int pieces = static_cast<int>(random() % 40); pieces > 0; --pieces)
                text += random() % 5 == 0   ? "\n"
                        : random() % 3 == 0 ? piece()
                                            : "xy" + word(random() % 6);
            // Each ASCII byte is widened to a unit with a zero high byte, giving the same text in
            // UTF-16LE.
            std::string utf16;
            for (const char c : text)
                utf16 += {c, '\0'};
            const char* expected = LastOccurrence(text, strings, anyCase);
            const auto lineEndsFromThere = static_cast<std::size_t>(std::count(
                expected != nullptr ? expected : text.c_str(), text.c_str() + text.size(), '\n'));
            const auto copy = ExactCopy(text);
            const auto copy16 = ExactCopy(utf16);
            for (const Vectors vectors : kAllVectors) {
                const StringSieve sieve(SieveStrings{strings, anyCase}, vectors);
                std::size_t lineEnds = 0;
                ASSERT_EQ(sieve.FindLast(copy.get(), text.size(), &lineEnds),
                          expected == nullptr ? nullptr : copy.get() + (expected - text.data()))
                    << count << " strings in " << testing::PrintToString(text);
                ASSERT_EQ(lineEnds, lineEndsFromThere);
                const auto sieve16 = sieve.ForUtf16Le();
                ASSERT_NE(sieve16, nullptr);
                // Offsets double in UTF-16LE, while the line-end count stays the same.
                ASSERT_EQ(sieve16->FindLast(copy16.get(), utf16.size(), &lineEnds),
                          expected == nullptr ? nullptr
                                              : copy16.get() + 2 * (expected - text.data()))
                    << count << " strings in UTF-16LE " << testing::PrintToString(text);
                ASSERT_EQ(lineEnds, lineEndsFromThere);
            }
        }
    }
}
