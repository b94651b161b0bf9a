#include "tool/search/StringSieve.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "tool/search/LineEnds.h"
#include "tool/search/ScanDispatch.h"
#include "windows/UnicodeUtils.h"

namespace {

// The UTF-16LE bytes of a UTF-8 string, or false when it has no form that stands in the
// text where it stands in the text's UTF-8: every ill-formed part converts to U+FFFD.
bool ToUtf16Le(const std::string& text, std::string& bytes) {
    std::basic_string<WCHAR> units;
    try {
        units = UTF8ToUnicode(text.data(), static_cast<int>(text.size()));
    } catch (...) {
        return false;
    }
    bytes.clear();
    for (const WCHAR unit : units) {
        if (unit == 0xFFFD)
            return false;
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return true;
}

std::vector<std::string> Joined(const std::vector<std::string>& a,
                                const std::vector<std::string>& b) {
    std::vector<std::string> both = a;
    both.insert(both.end(), b.begin(), b.end());
    return both;
}

bool IsAsciiLetter(unsigned unit) {
    return (unit | 0x20) >= 'a' && (unit | 0x20) <= 'z';
}

std::string LowerCase(std::string text) {
    for (char& c : text)
        if (IsAsciiLetter(static_cast<unsigned char>(c)))
            c = static_cast<char>(c | 0x20);
    return text;
}

// The fold bytes of a text in lower case, of 1- or 2-byte little-endian units: 0x20 in the low
// byte of each ASCII letter; empty when it has none.
std::string FoldBytes(const std::string& text, std::size_t unit) {
    std::string fold(text.size(), '\0');
    bool any = false;
    for (std::size_t at = 0; at + unit <= text.size(); at += unit) {
        unsigned value = static_cast<unsigned char>(text[at]);
        if (unit == 2)
            value |= static_cast<unsigned>(static_cast<unsigned char>(text[at + 1])) << 8;
        if (IsAsciiLetter(value)) {
            fold[at] = 0x20;
            any = true;
        }
    }
    return any ? fold : std::string();
}

// Strings by their first four bytes (all of a shorter one): a text is searched for all of them
// with a few look-ups at each place, however many there are. The strings must outlive it.
class StringIndex {
  public:
    void Add(const std::string& text) {
        byStart.emplace(Start(text.data(), std::min<std::size_t>(4, text.size())), &text);
    }

    bool AnyIn(const std::string& text) const {
        for (std::size_t at = 0; at < text.size(); ++at)
            for (std::size_t n = 1; n <= 4 && at + n <= text.size(); ++n) {
                const auto [first, end] = byStart.equal_range(Start(text.data() + at, n));
                for (auto found = first; found != end; ++found)
                    if (text.compare(at, found->second->size(), *found->second) == 0)
                        return true;
            }
        return false;
    }

  private:
    // n bytes, up to four, with their number.
    static std::uint64_t Start(const char* bytes, std::size_t n) {
        std::uint32_t word = 0;
        std::memcpy(&word, bytes, n);
        return word | std::uint64_t{n} << 32;
    }

    std::unordered_multimap<std::uint64_t, const std::string*> byStart;
};

} // namespace

StringSieve::StringSieve(const std::vector<std::string>& errorStrings,
                         const std::vector<std::string>& okStrings, Vectors vectors)
    : StringSieve(SieveStrings{Joined(errorStrings, okStrings), {}}, vectors) {}

StringSieve::StringSieve(const SieveStrings& wanted, Vectors vectors)
    : vectors(vectors), scans(&ScansFor(vectors, 1)) {
    struct Wanted {
        std::string text;
        bool anyCase;
    };
    std::vector<Wanted> all;
    for (const bool anyCase : {false, true})
        for (const std::string& string : anyCase ? wanted.anyCase : wanted.exact) {
            const std::string text = string.c_str();
            if (text.empty())
                matchesEveryLine = true;
            else if (text.find('\n') == std::string::npos)
                all.push_back({anyCase ? LowerCase(text) : text, anyCase});
        }
    // A line that holds a string also holds every string that string holds, and in any case
    // every string in any case that its lower case holds.
    std::stable_sort(all.begin(), all.end(), [](const Wanted& a, const Wanted& b) {
        return a.text.size() < b.text.size();
    });
    StringIndex exact, anyCase; // of the strings kept
    std::vector<Wanted> kept;
    for (const Wanted& string : all) {
        if ((!string.anyCase && exact.AnyIn(string.text)) ||
            anyCase.AnyIn(string.anyCase ? string.text : LowerCase(string.text)))
            continue;
        (string.anyCase ? anyCase : exact).Add(string.text);
        kept.push_back(string);
    }
    std::vector<std::string> texts, folds;
    for (const Wanted& string : kept) {
        texts.push_back(string.text);
        folds.push_back(string.anyCase ? FoldBytes(string.text, 1) : std::string());
    }
    Keep(std::move(texts), std::move(folds));
}

StringSieve::StringSieve(std::vector<std::string> texts, std::vector<std::string> folds,
                         std::size_t unit, bool matchesEveryLine, Vectors vectors)
    : vectors(vectors), unit(unit), matchesEveryLine(matchesEveryLine),
      scans(&ScansFor(vectors, unit)) {
    Keep(std::move(texts), std::move(folds));
}

// One scan costs a compare of each string's first and last unit per place, the packed search
// about the same for any number up to eight buckets. Of the shapes of log that bench/switch-points
// measures, one scan costs less on all up to four strings and on most at five, the packed search
// less on most from six.
constexpr std::size_t kScannedOnce = 5;
static_assert(kScannedOnce <= kSieveStringsPerScan, "one scan takes up to kSieveStringsPerScan");

void StringSieve::Keep(std::vector<std::string> keptTexts, std::vector<std::string> keptFolds) {
    texts = std::move(keptTexts);
    folds = std::move(keptFolds);
    std::vector<SieveString> fingerprinted;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        strings.push_back(
            SieveString{text.data(), text.size(), folds[i].empty() ? nullptr : folds[i].data()});
        longest = std::max(longest, text.size());
        // Fingerprints hash the bytes as they stand.
        (text.size() >= 4 && folds[i].empty() ? fingerprinted : scanned).push_back(strings.back());
    }
    // Up to this, the packed search costs no more on any shape of log that bench/switch-points
    // measures, and less on most.
    constexpr std::size_t kPackedUpTo = 200;
    if (fingerprinted.size() > kPackedUpTo)
        fingerprints = std::make_unique<Fingerprints>(fingerprinted, unit);
    else
        scanned = strings;
    if (scanned.size() > kScannedOnce)
        packed = std::make_unique<PackedSearch>(scanned, unit, vectors);
}

std::unique_ptr<StringSieve> StringSieve::ForUtf16Le() const {
    // Characters are whole in both forms, so a string that held a shorter one still does.
    std::vector<std::string> forms(texts.size()), formFolds(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!ToUtf16Le(texts[i], forms[i]))
            return nullptr;
        if (!folds[i].empty())
            formFolds[i] = FoldBytes(forms[i], 2);
    }
    return std::unique_ptr<StringSieve>(
        new StringSieve(std::move(forms), std::move(formFolds), 2, matchesEveryLine, vectors));
}

const char* StringSieve::FindLast(const char* text, std::size_t size, std::size_t* lineEnds) const {
    const std::size_t count = strings.size();
    std::size_t ends = 0;
    const char* last = nullptr;
    if (count > 0 && count <= kScannedOnce) {
        last = scans->findLast(text, 0, size, size, strings.data(), count, ends);
    } else if (packed != nullptr && fingerprints == nullptr) {
        last = packed->FindLast(text, 0, size, size, ends);
    } else {
        last = count == 0 ? nullptr : FindLastOfMany(text, size);
        if (lineEnds != nullptr)
            ends = CountLineEnds(last != nullptr ? last : text, text + size, unit, vectors);
    }
    if (lineEnds != nullptr)
        *lineEnds = ends;
    return last;
}

// A block at a time from the bottom, so that a string near the bottom is found
// without scanning the whole text for the others.
const char* StringSieve::FindLastOfMany(const char* text, std::size_t size) const {
    constexpr std::size_t kBlock = std::size_t{64} << 10;
    for (std::size_t high = size; high > 0;) {
        const std::size_t low = high > kBlock ? high - kBlock : 0;
        const char* last = fingerprints->FindLast(text, low, high, size);
        const std::size_t from =
            last != nullptr ? static_cast<std::size_t>(last - text) + unit : low;
        std::size_t unused = 0;
        const char* found =
            packed != nullptr ? packed->FindLast(text, from, high, size, unused)
            : scanned.empty()
                ? nullptr
                : scans->findLast(text, from, high, size, scanned.data(), scanned.size(), unused);
        if (found != nullptr)
            last = found;
        if (last != nullptr)
            return last;
        high = low;
    }
    return nullptr;
}
