// The date macros of a file name under a clock fixed by the input, in UTC,
// against a calendar worked out from the day count.

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

#include "base/Error.h"
#include "tests/support/FixedClock.h"
#include "tool/QuillorySanityCheck.h"

namespace {

struct Date {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// The proleptic Gregorian date of a day counted from 1970-01-01.
Date DateOfDay(std::int64_t days) {
    days += 719468; // from 0000-03-01
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153; // March is 0
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

void Replace(std::string& text, const std::string& pattern, const std::string& replacement) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, pattern.size(), pattern) == 0) {
            out += replacement;
            i += pattern.size();
        } else {
            out += text[i++];
        }
    }
    text = out;
}

std::string Format(const char* format, long long value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The last second of the last year that the calendar record can hold (tm_year is an int).
constexpr __time64_t kLastTime = 67768036191676799;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // Mostly dates near ours, where the names are made; now and then any moment at all.
    FixedClock::now = input.ConsumeBool() ? input.ConsumeIntegralInRange<__time64_t>(0, 8LL << 32)
                              : input.ConsumeIntegralInRange<__time64_t>(-86400, kLastTime + 86400);
    const std::string original = input.ConsumeRemainingBytesAsString();

    std::string expected = original;
    bool formed = true;
    if (original.find('$') != std::string::npos) {
        const Date date = DateOfDay(FixedClock::now / 86400);
        formed = FixedClock::now >= 0 && date.year - 1900 <= INT_MAX;
        if (formed) {
            Replace(expected, "$DAY", Format("%02lld", date.day));
            Replace(expected, "$MONTH", Format("%02lld", date.month));
            Replace(expected, "$YEAR2", Format("%02lld", date.year - 2000));
            Replace(expected, "$YEAR4", Format("%4lld", date.year));
        }
    }

    std::string name = original;
    FixedClock::reads = 0;
    bool raised = false;
    try {
        ExpandDateMacros(name, FixedClock::Read);
    } catch (const Brix::Error& error) {
        raised = true;
        if (error.GetText() !=
            "Internal error: Unable to formulate the current date to replace special strings")
            std::abort();
    }
    const int expectedReads = original.find('$') != std::string::npos ? 1 : 0;
    if (raised == formed || name != expected || FixedClock::reads != expectedReads)
        std::abort();
    return 0;
}
