// The walk of a gzip-compressed log, against the reference model of the line rules: the
// text compressed whole, walked in small pieces, must give the verdict of the text walked from
// its bottom; and the input taken as a compressed file must end in a verdict or a failure,
// never in a fault.

#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

#include "base/Error.h"
#include "fuzz/ModelCheck.h"
#include "tests/support/Gzip.h"
#include "tests/support/LineRules.h"
#include "tests/support/LineWalk.h"
#include "tool/read/GzipLog.h"
#include "tool/walk/LineMatch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::size_t pieceSize = input.ConsumeIntegralInRange<std::size_t>(1, 64);
    std::vector<std::string> errors(input.ConsumeIntegralInRange<std::size_t>(0, 4));
    for (std::string& text : errors)
        text = input.ConsumeRandomLengthString(8);
    std::vector<std::string> oks(input.ConsumeIntegralInRange<std::size_t>(0, 4));
    for (std::string& text : oks)
        text = input.ConsumeRandomLengthString(8);
    const bool asCompressed = input.ConsumeBool();
    const std::string text = input.ConsumeRemainingBytesAsString();
    const StringSieve sieve(errors, oks);
    const LineDecider decide(errors, oks);

    if (asCompressed) {
        LineSignal signal;
        signal.connect(sigc::bind(sigc::ptr_fun(&MatchLine), std::cref(errors), std::cref(oks), false));
        long long counter = 0;
        bool empty = false;
        try {
            WalkGzipLogFromBottom(MemoryReader(text.data(), text.size()), sieve, decide, signal,
                                  counter, empty, nullptr, pieceSize);
        } catch (const Brix::Error&) {
        }
        return 0;
    }
    const std::string packed = Gzip(text, 1);
    const std::vector<std::string> lines = LineRules::LinesFromBottom(text);
    CheckAgainstModel(
        [&](LineSignal& signal, long long& counter) {
            bool empty = false;
            return WalkGzipLogFromBottom(MemoryReader(packed.data(), packed.size()), sieve, decide,
                                         signal, counter, empty, nullptr, pieceSize);
        },
        lines, LineRules::DecideFromBottom(lines, errors, oks), errors, oks);
    return 0;
}
