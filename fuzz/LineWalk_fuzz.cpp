// The bottom-up walk with the matcher, against a plain model: split at '\n',
// test with strstr, take the first deciding line from the bottom.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

#include "base/Sentry.h"
#include "platform/CodePages.h"
#include "tool/BlockWalk.h"
#include "tool/LineMatch.h"
#include "tool/LineWalk.h"
#include "windows/UnicodeUtils.h"

namespace {

struct Verdict {
    int result;
    long long line;
};

// Bottom line first.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    if (text.empty() || text[0] == '\0')
        return lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (text.back() == '\n')
        lines.pop_back();
    if (text[0] == '\n')
        lines.erase(lines.begin());
    return {lines.rbegin(), lines.rend()};
}

bool Contains(const std::string& line, const std::vector<std::string>& strings) {
    for (const std::string& wanted : strings)
        if (std::strstr(line.c_str(), wanted.c_str()) != nullptr)
            return true;
    return false;
}

Verdict Expect(const std::vector<std::string>& lines, const std::vector<std::string>& errors,
               const std::vector<std::string>& oks) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto number = static_cast<long long>(i + 1);
        if (Contains(lines[i], errors))
            return {1, number};
        if (Contains(lines[i], oks))
            return {2, number};
    }
    return {0, static_cast<long long>(lines.size())};
}

// Runs a walk with the matcher as the one deciding slot, checking each line it hands on.
Verdict Walk(const std::function<int(LineSignal&, long long&)>& walk,
             const std::vector<std::string>& lines, const std::vector<std::string>& errors,
             const std::vector<std::string>& oks) {
    LineSignal signal;
    long long handed = 0;
    signal.connect([&](const std::string* line, long long number) {
        if (number != ++handed || number > static_cast<long long>(lines.size()) ||
            *line != lines[static_cast<std::size_t>(number - 1)])
            std::abort();
        return 0;
    });
    // The signal answers what its last slot answers.
    signal.connect(sigc::bind(sigc::ptr_fun(&MatchLine), std::cref(errors), std::cref(oks), false));
    long long counter = -1;
    const int result = walk(signal, counter);
    if (counter != handed)
        std::abort();
    return {result, counter};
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
    const bool isUtf16 = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';

    std::string converted = bytes;
    if (isUtf16) {
        ArrayMemorySentry<char> buffer;
        int length = 0;
        UnicodeToMBStr(CP_UTF8, &buffer.Resource(), &length, storage.data(),
                       static_cast<int>(bytes.size() / 2));
        if (buffer.Resource() == nullptr)
            std::abort();
        converted.assign(buffer.Resource(), static_cast<std::size_t>(length));
    }
    const std::vector<std::string> lines = SplitLines(converted);
    const Verdict expected = Expect(lines, errors, oks);

    Check(Walk(
              [&](LineSignal& signal, long long& counter) {
                  return WalkLinesFromBottom(text, bytes.size(), signal, counter);
              },
              lines, errors, oks),
          expected);
    // Read in blocks of every size, as a file is, the line ends falling anywhere in them.
    const BlockReader read = [&bytes](std::uint64_t offset, char* into, std::size_t wanted) {
        const std::size_t got = std::min<std::size_t>(wanted, bytes.size() - offset);
        std::memcpy(into, bytes.data() + offset, got);
        return got;
    };
    Check(Walk(
              [&](LineSignal& signal, long long& counter) {
                  return WalkBlocksFromBottom(read, bytes.size(), signal, counter,
                                              {firstPiece, largestPiece});
              },
              lines, errors, oks),
          expected);
    return 0;
}
