// The sieved walk with strings, patterns and -i, against a decision of every line: the sieve
// looks only for what every match must hold, so a line it passes over must be one that the
// decider would not have judged. Through the block walk with small blocks, so that long lines
// and the read-ahead's cuts come often (8-bit, or UTF-16LE when the text starts with its mark).

#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <string>
#include <vector>

#include "base/Error.h"
#include "fuzz/ModelCheck.h"
#include "tests/support/LineRules.h"
#include "tests/support/LineWalk.h"
#include "tests/support/RecordedWalk.h"
#include "tool/LogScan.h"
#include "tool/walk/BlockWalk.h"

namespace {

std::vector<std::string> Terms(FuzzedDataProvider& input) {
    std::vector<std::string> terms(input.ConsumeIntegralInRange<std::size_t>(0, 3));
    for (std::string& term : terms)
        term = input.ConsumeRandomLengthString(24);
    return terms;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const StringSieve::Vectors vectors = input.PickValueInArray(
        {StringSieve::Vectors::None, StringSieve::Vectors::Sse2, StringSieve::Vectors::Best});
    BlockSizes sizes;
    sizes.first = input.ConsumeIntegralInRange<std::size_t>(1, 64);
    sizes.largest = sizes.first << input.ConsumeIntegralInRange(0, 3);
    const auto aheadFrom = input.ConsumeIntegralInRange<std::uint64_t>(0, 256);
    const std::vector<std::string> errors = Terms(input);
    const std::vector<std::string> oks = Terms(input);
    PatternOptions patterns;
    patterns.errorPatterns = Terms(input);
    patterns.okPatterns = Terms(input);
    patterns.ignoreCase = input.ConsumeBool();
    std::unique_ptr<LineDecider> decide;
    try {
        decide = std::make_unique<LineDecider>(DeciderFor(errors, oks, patterns));
    } catch (const Brix::Error&) {
        return 0; // a pattern that RE2 refuses
    }
    const StringSieve sieve(decide->Sieved(), vectors);
    const std::string text = input.ConsumeRemainingBytesAsString();
    const std::vector<std::string> lines = LineRules::LinesFromBottom(text);
    LineRules::Decision expected;
    for (const std::string& line : lines) {
        ++expected.lines;
        if ((expected.result = decide->Decide(line).result) != 0)
            break;
    }

    const BlockReader read = MemoryReader(text.data(), text.size());
    const ReadAhead readAhead = HintedReadAhead(read, aheadFrom, sizes, text.size());
    CheckAgainstModel(
        [&](LineSignal& signal, long long& counter) {
            return WalkBlocksFromBottom(read, text.size(), signal, counter, sizes, &sieve,
                                        &readAhead, decide.get());
        },
        lines, expected,
        [&decide](const std::string* line, long long) { return decide->Decide(*line).result; });
    return 0;
}
