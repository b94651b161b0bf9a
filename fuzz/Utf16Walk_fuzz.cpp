// The walk of UTF-16LE logs with a sieve, against the reference model of the line rules:
// the strings are pieces of the log's UTF-8, whole characters or not, so that both the
// search of their UTF-16 forms and the conversion of every piece are tried, with small
// blocks, on one thread and on two.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

#include "fuzz/ModelCheck.h"
#include "tests/support/LineRules.h"
#include "tests/support/LineWalk.h"
#include "tool/walk/BlockWalk.h"
#include "tool/walk/LineMatch.h"

namespace {

std::vector<std::string> Strings(FuzzedDataProvider& input, const std::string& utf8) {
    // As many as the sieved walk's target takes.
    std::vector<std::string> strings(input.ConsumeIntegralInRange<std::size_t>(0, 200));
    for (std::string& string : strings) {
        const auto from = input.ConsumeIntegralInRange<std::size_t>(0, utf8.size());
        string = input.ConsumeBool() ? utf8.substr(from, input.ConsumeIntegralInRange(1, 16))
                                     : input.ConsumeRandomLengthString(8);
    }
    return strings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    BlockSizes sizes;
    sizes.first = input.ConsumeIntegralInRange<std::size_t>(1, 64);
    sizes.largest = sizes.first << input.ConsumeIntegralInRange(0, 3);
    const auto aheadFrom = input.ConsumeIntegralInRange<std::uint64_t>(0, 256);
    const bool twoThreads = input.ConsumeBool();
    const auto bytes = input.ConsumeIntegralInRange<std::size_t>(0, 4096);
    const std::string text = "\xFF\xFE" + input.ConsumeBytesAsString(bytes);
    const std::string utf8 = LineRules::Utf16LeToUtf8(text);
    const std::vector<std::string> errors = Strings(input, utf8);
    const std::vector<std::string> oks = Strings(input, utf8);
    const std::vector<std::string> lines = LineRules::LinesFromBottom(text);
    const LineRules::Decision expected = LineRules::DecideFromBottom(lines, errors, oks);

    const StringSieve sieve(errors, oks);
    const LineDecider decide(errors, oks);
    const BlockReader read = MemoryReader(text.data(), text.size());
    const ReadAhead readAhead =
        HintedReadAhead(twoThreads ? read : BlockReader{}, aheadFrom, sizes, text.size());
    CheckAgainstModel(
        [&](LineSignal& signal, long long& counter) {
            return WalkBlocksFromBottom(read, text.size(), signal, counter, sizes, &sieve,
                                        &readAhead, &decide);
        },
        lines, expected, errors, oks);
    return 0;
}
