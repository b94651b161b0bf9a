/*
 * Implements StringSieve. The constructor cuts each string at its first zero byte and marks the
 * sieve as matching every line when a string is empty. It drops strings with a '\n' and strings
 * that contain a shorter kept one. Keep splits the rest between a Fingerprints pass and grouped
 * scans, and ScansFor picks the scan table from the vector width and unit size. FindLast searches
 * one group directly; larger sets go to FindLastOfMany, which walks blocks from the bottom.
 */
#include "tool/StringSieve.h"

#include <algorithm>
#include <cstring>

#include "platform/ProcessorFeatures.h"
#include "tool/SieveVectors.h"
#include "tool/StringSieveKernel.h"
#include "windows/UnicodeUtils.h"

namespace {

// Clears lineEnds first because AddFindLastOneByOne only adds to it, while the vector scans start
// their count at zero.
template <typename U>
const char* FindLastOneByOne(const char* text, std::size_t from, std::size_t to, std::size_t limit,
                             const SieveString* strings, std::size_t count, std::size_t& lineEnds) {
    lineEnds = 0;
    return AddFindLastOneByOne<U>(text, from, to, limit, strings, count, lineEnds);
}

// Steps U::Size bytes at a time and stops only on reaching end exactly, so end - begin must be a
// multiple of U::Size.
template <typename U> std::size_t CountLineEndsOneByOne(const char* begin, const char* end) {
    std::size_t count = 0;
    for (const char* at = begin; at != end; at += U::Size)
        count += U::IsLineEnd(at);
    return count;
}

// Walks back a unit at a time and returns the start of the first unit that is a line end, so end -
// begin must be a multiple of U::Size here too.
template <typename U> const char* FindLastLineEndOneByOne(const char* begin, const char* end) {
    while (end != begin) {
        end -= U::Size;
        if (U::IsLineEnd(end))
            return end;
    }
    return nullptr;
}

template <typename U>
constexpr SieveScans kOneByOne = {FindLastOneByOne<U>, CountLineEndsOneByOne<U>,
                                  FindLastLineEndOneByOne<U>};

const SieveScans& ScansFor(StringSieve::Vectors vectors, std::size_t unit) {
    // The feature test runs once, on the first call.
    static const bool hasAvx2 = IsProcessorFeaturePresent(PF_AVX2_INSTRUCTIONS_AVAILABLE) != FALSE;
    const SieveScans* scans = nullptr;
    // Avx2 and Best both take AVX2 only where the processor reports it, SSE2 otherwise. None
    // leaves scans null, so the byte-by-byte table for the unit is returned.
    switch (vectors) {
    case StringSieve::Vectors::None:
        break;
    case StringSieve::Vectors::Sse2:
        scans = Sse2SieveScans(unit);
        break;
    default:
        scans = hasAvx2 ? Avx2SieveScans(unit) : Sse2SieveScans(unit);
    }
    if (scans != nullptr)
        return *scans;
    return unit == 2 ? kOneByOne<Utf16Units> : kOneByOne<ByteUnits>;
}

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
        // Any U+FFFD is rejected, including one written in the text itself, because it cannot be
        // told apart from a replaced ill-formed sequence.
        if (unit == 0xFFFD)
            return false;
        // Low byte first, then high: U+0041 gives the bytes 0x41, 0x00.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return true;
}

} // namespace

const char* FindLastLineEnd(const char* begin, const char* end, std::size_t unit,
                            StringSieve::Vectors vectors) {
    return ScansFor(vectors, unit).findLastLineEnd(begin, end);
}

const char* FindFirstLineEnd(const char* begin, const char* end, std::size_t unit) {
    for (const char* at = begin; at < end; at += unit) {
        // memchr finds the next '\n' byte, which with a unit of 2 may be the high byte of some
        // other unit.
        at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        if (at == nullptr)
            return nullptr;
        at -= static_cast<std::size_t>(at - begin) % unit; // the unit that holds the byte
        // With unit 2 and '\n' at byte 5, at moves back to byte 4, and IsLineEnd judges the unit
        // at bytes 4 and 5. If that unit is not a line end, the loop resumes at byte 6.
        if (IsLineEnd(at, unit))
            return at;
    }
    return nullptr;
}

StringSieve::StringSieve(const std::vector<std::string>& errorStrings,
                         const std::vector<std::string>& okStrings, Vectors vectors)
    : vectors(vectors), scans(&ScansFor(vectors, 1)) {
    std::vector<std::string> wanted;
    for (const auto* list : {&errorStrings, &okStrings})
        for (const std::string& string : *list) {
            // Copying through c_str() stops at the first zero byte, so "cd\0ok" is searched as
            // "cd".
            const std::string text = string.c_str();
            if (text.empty())
                matchesEveryLine = true;
            else if (text.find('\n') == std::string::npos)
                wanted.push_back(text);
        }
    // A line that holds a string also holds every string that string holds.
    std::sort(wanted.begin(), wanted.end(),
              [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    // wanted is sorted by size, so each string is checked only against kept ones no longer than
    // itself. A second copy of a string finds the first and is dropped, and a kept "ab" keeps
    // "xaby" out.
    std::vector<std::string> kept;
    for (const std::string& text : wanted)
        if (std::none_of(kept.begin(), kept.end(), [&text](const std::string& shorter) {
                return text.find(shorter) != std::string::npos;
            }))
            kept.push_back(text);
    Keep(std::move(kept));
}

// Builds a sieve from strings that are already filtered, in units of unit bytes; ForUtf16Le uses
// it with unit 2.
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
        // strings points into the buffers of texts, so texts must not change after this.
        strings.push_back(SieveString{text.data(), text.size()});
        longest = std::max(longest, text.size());
        (text.size() >= 4 ? fingerprinted : scanned).push_back(strings.back());
    }
    // From about five scans on, one pass of fingerprints costs less (measured: 40 strings).
    constexpr std::size_t kFingerprintsFrom = 5 * kSieveStringsPerScan;
    // Strings of four bytes or more go to Fingerprints only when there are at least
    // kFingerprintsFrom of them, and shorter ones stay in scanned either way. Otherwise scanned
    // becomes every string.
    if (fingerprinted.size() >= kFingerprintsFrom)
        fingerprints = std::make_unique<Fingerprints>(fingerprinted, unit);
    else
        scanned = strings;
}

std::unique_ptr<StringSieve> StringSieve::ForUtf16Le() const {
    // Characters are whole in both forms, so a string that held a shorter one still does.
    std::vector<std::string> forms(texts.size());
    // One string that fails to convert makes the whole UTF-16 sieve null.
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
    // A set that fits one scan is searched in one pass that also counts the line ends above the
    // result.
    if (count > 0 && count <= kSieveStringsPerScan) {
        last = scans->findLast(text, 0, size, size, strings.data(), count, ends);
    } else {
        // With no strings nothing is found, and the count below then covers the whole text.
        last = count == 0 ? nullptr : FindLastOfMany(text, size);
        // Larger sets count line ends in a second pass, from the found start, or from the text
        // start, to the end.
        if (lineEnds != nullptr)
            ends = scans->countLineEnds(last != nullptr ? last : text, text + size);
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
        // With size 200000 the blocks are [134464, 200000), [68928, 134464), [3392, 68928) and [0,
        // 3392).
        const std::size_t low = high > kBlock ? high - kBlock : 0;
        // Starts are sought only below high, but a string may run on up to size, so one that
        // crosses into the block above is still found.
        const char* last = fingerprints ? fingerprints->FindLast(text, low, high, size) : nullptr;
        for (std::size_t first = 0; first < count; first += kSieveStringsPerScan) {
            // Each later group searches only the starts after the best one so far, so it can only
            // raise last.
            const std::size_t from =
                last != nullptr ? static_cast<std::size_t>(last - text) + unit : low;
            // These counts are discarded; FindLast counts line ends in a pass of its own.
            std::size_t unused = 0;
            if (const char* found =
                    scans->findLast(text, from, high, size, scanned.data() + first,
                                    std::min(kSieveStringsPerScan, count - first), unused))
                last = found;
        }
        // A find in this block is the last in the text, because every block above it had none.
        if (last != nullptr)
            return last;
        high = low;
    }
    return nullptr;
}
