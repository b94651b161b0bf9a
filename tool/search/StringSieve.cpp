#include "tool/search/StringSieve.h"

#include <algorithm>
#include <cstring>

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

} // namespace

StringSieve::StringSieve(const std::vector<std::string>& errorStrings,
                         const std::vector<std::string>& okStrings, Vectors vectors)
    : vectors(vectors), scans(&ScansFor(vectors, 1)) {
    std::vector<std::string> wanted;
    for (const auto* list : {&errorStrings, &okStrings})
        for (const std::string& string : *list) {
            const std::string text = string.c_str();
            if (text.empty())
                matchesEveryLine = true;
            else if (text.find('\n') == std::string::npos)
                wanted.push_back(text);
        }
    // A line that holds a string also holds every string that string holds.
    std::sort(wanted.begin(), wanted.end(),
              [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    std::vector<std::string> kept;
    for (const std::string& text : wanted)
        if (std::none_of(kept.begin(), kept.end(), [&text](const std::string& shorter) {
                return text.find(shorter) != std::string::npos;
            }))
            kept.push_back(text);
    Keep(std::move(kept));
}

StringSieve::StringSieve(std::vector<std::string> texts, std::size_t unit, bool matchesEveryLine,
                         Vectors vectors)
    : vectors(vectors), unit(unit), matchesEveryLine(matchesEveryLine),
      scans(&ScansFor(vectors, unit)) {
    Keep(std::move(texts));
}

void StringSieve::Keep(std::vector<std::string> kept) {
    texts = std::move(kept);
    std::vector<SieveString> fingerprinted;
    for (const std::string& text : texts) {
        strings.push_back(SieveString{text.data(), text.size()});
        longest = std::max(longest, text.size());
        (text.size() >= 4 ? fingerprinted : scanned).push_back(strings.back());
    }
    // From about five scans on, one pass of fingerprints costs less (measured: 40 strings).
    constexpr std::size_t kFingerprintsFrom = 5 * kSieveStringsPerScan;
    if (fingerprinted.size() >= kFingerprintsFrom)
        fingerprints = std::make_unique<Fingerprints>(fingerprinted, unit);
    else
        scanned = strings;
}

std::unique_ptr<StringSieve> StringSieve::ForUtf16Le() const {
    // Characters are whole in both forms, so a string that held a shorter one still does.
    std::vector<std::string> forms(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!ToUtf16Le(texts[i], forms[i]))
            return nullptr;
    return std::unique_ptr<StringSieve>(
        new StringSieve(std::move(forms), 2, matchesEveryLine, vectors));
}

const char* StringSieve::FindLast(const char* text, std::size_t size, std::size_t* lineEnds) const {
    const std::size_t count = strings.size();
    std::size_t ends = 0;
    const char* last = nullptr;
    if (count > 0 && count <= kSieveStringsPerScan) {
        last = scans->findLast(text, 0, size, size, strings.data(), count, ends);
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
    const std::size_t count = scanned.size();
    for (std::size_t high = size; high > 0;) {
        const std::size_t low = high > kBlock ? high - kBlock : 0;
        const char* last = fingerprints ? fingerprints->FindLast(text, low, high, size) : nullptr;
        for (std::size_t first = 0; first < count; first += kSieveStringsPerScan) {
            const std::size_t from =
                last != nullptr ? static_cast<std::size_t>(last - text) + unit : low;
            std::size_t unused = 0;
            if (const char* found =
                    scans->findLast(text, from, high, size, scanned.data() + first,
                                    std::min(kSieveStringsPerScan, count - first), unused))
                last = found;
        }
        if (last != nullptr)
            return last;
        high = low;
    }
    return nullptr;
}
