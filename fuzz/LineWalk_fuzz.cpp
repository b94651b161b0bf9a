// The bottom-up walk with the matcher, against the reference model of the line
// rules.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "tests/support/LineRules.h"
#include "tool/walk/BlockWalk.h"
#include "tool/walk/LineMatch.h"
#include "tests/support/LineWalk.h"
#include "tests/support/RecordedWalk.h"

namespace {

struct Verdict {
    int result;
    long long line;
};

// Runs a walk with the matcher as the one deciding slot, and checks that it handed on the
// model's lines in order, each with its number, and counted them.
Verdict Walk(const WalkUnderTest& walk, const std::vector<std::string>& lines,
             const std::vector<std::string>& errors, const std::vector<std::string>& oks) {
    const Walked walked = RecordWalk(
        [&](LineSignal& signal, long long& counter) {
            counter = -1;
            return walk(signal, counter);
        },
        0,
        [&](LineSignal& signal) {
            signal.connect(
                sigc::bind(sigc::ptr_fun(&MatchLine), std::cref(errors), std::cref(oks), false));
        });
    if (walked.counter != static_cast<long long>(walked.lines.size()) ||
        walked.lines.size() > lines.size())
        std::abort();
    for (std::size_t i = 0; i < walked.lines.size(); ++i)
        if (walked.lines[i].second != static_cast<long long>(i) + 1 ||
            walked.lines[i].first != lines[i])
            std::abort();
    return {walked.result, walked.counter};
}

void Check(const Verdict& actual, const Verdict& expected) {
    if (actual.result != expected.result || actual.line != expected.line)
        std::abort();
}

std::vector<std::string> Strings(FuzzedDataProvider& input) {
    std::vector<std::string> strings(input.ConsumeIntegralInRange<std::size_t>(0, 10));
    for (std::string& text : strings)
        text = input.ConsumeRandomLengthString(12);
    return strings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool utf16 = input.ConsumeBool();
    const auto firstPiece = input.ConsumeIntegralInRange<std::size_t>(1, 40);
    const std::size_t largestPiece = firstPiece << input.ConsumeIntegralInRange(0, 3);
    const std::vector<std::string> errors = Strings(input);
    const std::vector<std::string> oks = Strings(input);
    std::string bytes = utf16 ? "\xFF\xFE" : "";
    bytes += input.ConsumeRemainingBytesAsString();

    // Code units in storage fit for them, as a mapped view is.
    std::vector<WCHAR> storage(bytes.size() / 2 + 1);
    std::memcpy(storage.data(), bytes.data(), bytes.size());
    const char* text = reinterpret_cast<const char*>(storage.data());

    const std::vector<std::string> lines = LineRules::LinesFromBottom(bytes);
    const LineRules::Decision decision = LineRules::DecideFromBottom(lines, errors, oks);
    const Verdict expected{decision.result, decision.lines};

    Check(Walk(
              [&](LineSignal& signal, long long& counter) {
                  return WalkLinesFromBottom(text, bytes.size(), signal, counter);
              },
              lines, errors, oks),
          expected);
    // Read in blocks of every size, as a file is, the line ends falling anywhere in them.
    const BlockReader read = MemoryReader(bytes.data(), bytes.size());
    Check(Walk(
              [&](LineSignal& signal, long long& counter) {
                  return WalkBlocksFromBottom(read, bytes.size(), signal, counter,
                                              {firstPiece, largestPiece});
              },
              lines, errors, oks),
          expected);
    return 0;
}
