// The sieved walk against the plain one, with the matcher deciding, over pieces cut
// at line ends and through the block walk with small blocks (8-bit, or UTF-16LE
// when the text starts with its mark): the same result and count, and every line
// it hands on is the plain walk's line of that number. Each piece sits alone in an
// allocation of its size, so that a read past it is caught.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Diagnostics.h"
#include "tool/BlockWalk.h"
#include "tool/LineMatch.h"
#include "tool/PieceWalk.h"
#include "tool/SievedWalk.h"

namespace {

struct Outcome {
    int result = 0;
    long long counter = 0;
    std::vector<std::pair<std::string, long long>> handedOn;
};

Outcome Record(const std::function<int(LineSignal&, long long&)>& walk,
               const std::vector<std::string>& errors, const std::vector<std::string>& oks) {
    Outcome outcome;
    LineSignal signal;
    signal.connect([&outcome](const std::string* line, long long number) {
        outcome.handedOn.emplace_back(*line, number);
        return 0;
    });
    signal.connect(sigc::bind(sigc::ptr_fun(&MatchLine), std::cref(errors), std::cref(oks), false));
    outcome.result = walk(signal, outcome.counter);
    return outcome;
}

Outcome WalkPieces(const std::string& text, const std::vector<std::size_t>& cuts,
                   const std::vector<std::string>& errors, const std::vector<std::string>& oks,
                   const StringSieve* sieve) {
    return Record(
        [&](LineSignal& signal, long long& counter) {
            std::string line;
            for (std::size_t piece = cuts.size() - 1; piece > 0; --piece) {
                const std::size_t size = cuts[piece] - cuts[piece - 1];
                const std::unique_ptr<char[]> copy(new char[size]);
                std::copy_n(text.data() + cuts[piece - 1], size, copy.get());
                const int result =
                    sieve != nullptr
                        ? WalkSievedPieceFromBottom(copy.get(), size, piece == 1, sieve, signal,
                                                    counter, line)
                        : WalkPieceFromBottom(copy.get(), size, piece == 1, signal, counter, line);
                if (result != 0)
                    return result;
            }
            return 0;
        },
        errors, oks);
}

Outcome WalkBlocks(const std::string& bytes, BlockSizes sizes,
                   const std::vector<std::string>& errors, const std::vector<std::string>& oks,
                   const StringSieve* sieve) {
    return Record(
        [&](LineSignal& signal, long long& counter) {
            const BlockReader read = [&bytes](std::uint64_t offset, char* into,
                                              std::size_t wanted) {
                const std::size_t got =
                    offset >= bytes.size()
                        ? 0
                        : std::min<std::size_t>(wanted,
                                                bytes.size() - static_cast<std::size_t>(offset));
                std::memcpy(into, bytes.data() + offset, got);
                return got;
            };
            return WalkBlocksFromBottom(read, bytes.size(), signal, counter, sizes, sieve);
        },
        errors, oks);
}

void Check(const Outcome& sieved, const Outcome& plain) {
    if (sieved.result != plain.result || sieved.counter != plain.counter)
        std::abort();
    for (const auto& [line, number] : sieved.handedOn)
        if (number < 1 || number > static_cast<long long>(plain.handedOn.size()) ||
            line != plain.handedOn[static_cast<std::size_t>(number - 1)].first)
            std::abort();
    if (plain.result != 0 && sieved.handedOn.back() != plain.handedOn.back())
        std::abort();
}

std::vector<std::string> Strings(FuzzedDataProvider& input) {
    std::vector<std::string> strings(input.ConsumeIntegralInRange<std::size_t>(0, 12));
    for (std::string& text : strings)
        text = input.ConsumeRandomLengthString(40);
    return strings;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Brix::SetTraceSink(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const StringSieve::Vectors vectors = input.PickValueInArray(
        {StringSieve::Vectors::None, StringSieve::Vectors::Sse2, StringSieve::Vectors::Best});
    const auto cutPattern = input.ConsumeIntegral<std::uint64_t>();
    BlockSizes sizes;
    sizes.first = input.ConsumeIntegralInRange<std::size_t>(1, 64);
    sizes.largest = sizes.first << input.ConsumeIntegralInRange(0, 3);
    const std::vector<std::string> errors = Strings(input);
    const std::vector<std::string> oks = Strings(input);
    const std::string text = input.ConsumeRemainingBytesAsString();
    const StringSieve sieve(errors, oks, vectors);

    // Pieces end at the line ends that the pattern picks, one bit a line end.
    std::vector<std::size_t> cuts{0};
    std::size_t lineEnds = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\n' && (cutPattern >> (lineEnds++ % 64) & 1) != 0)
            cuts.push_back(i + 1);
    cuts.push_back(text.size());
    Check(WalkPieces(text, cuts, errors, oks, &sieve),
          WalkPieces(text, cuts, errors, oks, nullptr));
    Check(WalkBlocks(text, sizes, errors, oks, &sieve),
          WalkBlocks(text, sizes, errors, oks, nullptr));
    return 0;
}
