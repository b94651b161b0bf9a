#include "tool/StringSieve.h"

#include <algorithm>

#include "platform/ProcessorFeatures.h"
#include "tool/Sse2Bytes.h"
#include "tool/StringSieveKernel.h"

const SieveScans& Avx2SieveScans();

namespace {

const char* FindLastOneByOne(const char* text, std::size_t from, std::size_t to, std::size_t limit,
                             const SieveString* strings, std::size_t count, std::size_t& lineEnds) {
    lineEnds = 0;
    return AddFindLastOneByOne(text, from, to, limit, strings, count, lineEnds);
}

std::size_t CountLineEndsOneByOne(const char* begin, const char* end) {
    return static_cast<std::size_t>(std::count(begin, end, '\n'));
}

const char* FindLastLineEndOneByOne(const char* begin, const char* end) {
    while (end != begin)
        if (*--end == '\n')
            return end;
    return nullptr;
}

constexpr SieveScans kOneByOne = {FindLastOneByOne, CountLineEndsOneByOne, FindLastLineEndOneByOne};

const SieveScans& ScansFor(StringSieve::Vectors vectors) {
    static const bool hasAvx2 = IsProcessorFeaturePresent(PF_AVX2_INSTRUCTIONS_AVAILABLE) != FALSE;
    switch (vectors) {
    case StringSieve::Vectors::None:
        return kOneByOne;
    case StringSieve::Vectors::Sse2:
        return kScans<Sse2Bytes>;
    default:
        return hasAvx2 ? Avx2SieveScans() : kScans<Sse2Bytes>;
    }
}

} // namespace

const char* FindLastLineEnd(const char* begin, const char* end, StringSieve::Vectors vectors) {
    return ScansFor(vectors).findLastLineEnd(begin, end);
}

StringSieve::StringSieve(const std::vector<std::string>& errorStrings,
                         const std::vector<std::string>& okStrings, Vectors vectors)
    : scans(&ScansFor(vectors)) {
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
    for (const std::string& text : wanted)
        if (std::none_of(texts.begin(), texts.end(), [&text](const std::string& kept) {
                return text.find(kept) != std::string::npos;
            }))
            texts.push_back(text);
    for (const std::string& text : texts) {
        strings.push_back(SieveString{text.data(), text.size()});
        longest = std::max(longest, text.size());
    }
}

const char* StringSieve::FindLast(const char* text, std::size_t size, std::size_t* lineEnds) const {
    const std::size_t count = strings.size();
    std::size_t ends = 0;
    const char* last = nullptr;
    if (count > 0 && count <= kSieveStringsPerScan) {
        last = scans->findLast(text, 0, size, size, strings.data(), count, ends);
    } else {
        last = count == 0 ? nullptr : FindLastInSeveralScans(text, size);
        if (lineEnds != nullptr)
            ends = scans->countLineEnds(last != nullptr ? last : text, text + size);
    }
    if (lineEnds != nullptr)
        *lineEnds = ends;
    return last;
}

// A block at a time from the bottom, so that a string near the bottom is found
// without scanning the whole text for the others.
const char* StringSieve::FindLastInSeveralScans(const char* text, std::size_t size) const {
    constexpr std::size_t kBlock = std::size_t{64} << 10;
    const std::size_t count = strings.size();
    for (std::size_t high = size; high > 0;) {
        const std::size_t low = high > kBlock ? high - kBlock : 0;
        const char* last = nullptr;
        for (std::size_t first = 0; first < count; first += kSieveStringsPerScan) {
            const std::size_t from =
                last != nullptr ? static_cast<std::size_t>(last - text) + 1 : low;
            std::size_t unused = 0;
            if (const char* found =
                    scans->findLast(text, from, high, size, strings.data() + first,
                                    std::min(kSieveStringsPerScan, count - first), unused))
                last = found;
        }
        if (last != nullptr)
            return last;
        high = low;
    }
    return nullptr;
}
