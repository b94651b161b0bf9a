// The sieved walk with the matcher, against the reference model of the line rules:
// through the block walk with small blocks (8-bit, or UTF-16LE when the text starts
// with its mark), and over 8-bit pieces cut at line ends. Each piece sits alone in
// an allocation of its size, so that a read past it is caught.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

#include "fuzz/ModelCheck.h"
#include "tests/support/LineRules.h"
#include "tests/support/LineWalk.h"
#include "tests/support/RecordedWalk.h"
#include "tool/walk/BlockWalk.h"
#include "tool/walk/LineMatch.h"

namespace {

std::vector<std::string> Strings(FuzzedDataProvider& input) {
    // Up to more strings than one scan takes, than each set of the packed search's buckets
    // takes (48), and, with both lists, than fingerprints are used above (200).
    std::vector<std::string> strings(input.ConsumeIntegralInRange<std::size_t>(0, 200));
    for (std::string& text : strings)
        text = input.ConsumeRandomLengthString(40);
    return strings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const StringSieve::Vectors vectors = input.PickValueInArray(
        {StringSieve::Vectors::None, StringSieve::Vectors::Sse2, StringSieve::Vectors::Best});
    const auto cutPattern = input.ConsumeIntegral<std::uint64_t>();
    BlockSizes sizes;
    sizes.first = input.ConsumeIntegralInRange<std::size_t>(1, 64);
    sizes.largest = sizes.first << input.ConsumeIntegralInRange(0, 3);
    // From 0, the second reader takes every other block from the first of the largest size.
    const auto aheadFrom = input.ConsumeIntegralInRange<std::uint64_t>(0, 256);
    const std::vector<std::string> errors = Strings(input);
    const std::vector<std::string> oks = Strings(input);
    const std::string text = input.ConsumeRemainingBytesAsString();
    const StringSieve sieve(errors, oks, vectors);
    const LineDecider decide(errors, oks);
    const std::vector<std::string> lines = LineRules::LinesFromBottom(text);
    const LineRules::Decision expected = LineRules::DecideFromBottom(lines, errors, oks);

    const BlockReader read = MemoryReader(text.data(), text.size());
    const ReadAhead readAhead = HintedReadAhead(read, aheadFrom, sizes, text.size());
    CheckAgainstModel(
        [&](LineSignal& signal, long long& counter) {
            return WalkBlocksFromBottom(read, text.size(), signal, counter, sizes, &sieve,
                                        &readAhead, &decide);
        },
        lines, expected, errors, oks);

    // Pieces are walked as 8-bit text.
    if (text.empty() || text.rfind("\xFF\xFE", 0) == 0)
        return 0;
    // They end at the line ends that the pattern picks, one bit a line end.
    const std::vector<std::size_t> cuts = CutsAtLineEnds(text, [cutPattern](std::size_t lineEnd) {
        return (cutPattern >> (lineEnd % 64) & 1) != 0;
    });
    CheckAgainstModel(
        [&](LineSignal& signal, long long& counter) {
            return WalkPiecesFromBottom(text, cuts, &sieve, signal, counter);
        },
        lines, expected, errors, oks);
    return 0;
}
