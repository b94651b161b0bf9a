// ReplaceAll against a plain left-to-right copy that swaps each occurrence it meets.

#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

#include "windows/Utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string pattern = input.ConsumeRandomLengthString(8);
    const std::string replacement = input.ConsumeRandomLengthString(8);
    const std::string original = input.ConsumeRemainingBytesAsString();

    std::string expected;
    int expectedCount = 0;
    // With an empty pattern the copy is left as it is and the count stays 0, so ReplaceAll must
    // neither loop on empty matches nor change the text.
    if (pattern.empty()) {
        expected = original;
    } else {
        for (std::size_t i = 0; i < original.size();) {
            // Matches are taken left to right and never overlap. With pattern "aa" in "aaa" the
            // first two bytes match, and the last 'a' is copied, giving a count of 1. Near the end
            // compare clips the tail to what is left, so a partial pattern there does not match.
            if (original.compare(i, pattern.size(), pattern) == 0) {
                expected += replacement;
                i += pattern.size();
                ++expectedCount;
            } else {
                expected += original[i++];
            }
        }
    }

    std::string text = original;
    // Both the returned count and the resulting text must agree with the copy above.
    if (ReplaceAll(text, pattern, replacement) != expectedCount || text != expected)
        std::abort();
    return 0;
}
