#include "base/Diagnostics.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "base/Error.h"

namespace Brix {

namespace {
// Null, so messages are dropped, until the trace log file starts logging.
std::atomic<TraceSink> currentSink{nullptr};
}

TraceSink SetTraceSink(TraceSink sink) { return currentSink.exchange(sink); }

void Trace(const char* format, ...) {
    try {
        char buffer[4096] = {};
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(buffer, sizeof buffer, format, arguments);
        va_end(arguments);
        if (TraceSink sink = currentSink.load(std::memory_order_acquire))
            sink(buffer, -1);
    } catch (...) {
        // A report must never disturb the code that made it.
    }
}

void AssertFailed(const char* expression, const char* file, int line) {
    Trace("**** ASSERT FAILED **** [ File %s, Line %d ]\n\t[ Expression = %s ]\n", file, line,
          expression);
}

void VerifyFailed(const char* expression, const char* file, int line) {
    Trace("**** VERIFY FAILED **** [ File %s, Line %d ]\n\t[ Expression = %s ]\n", file, line,
          expression);
}

} // namespace Brix
