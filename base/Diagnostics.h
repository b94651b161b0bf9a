#pragma once
// Trace messages, assertion and verify reports. They never stop or change the
// program: every report goes to the trace sink and nowhere else.

#include "platform/FormatCheck.h"

namespace Brix {

// Formats at most 4095 characters and hands them to the sink; never throws.
void Trace(const char* format, ...) PLATFORM_PRINTF_FORMAT(1, 2);
void AssertFailed(const char* expression, const char* file, int line);
void VerifyFailed(const char* expression, const char* file, int line);

// Where formatted messages go; null drops them, and is what a process starts
// with. The trace log file installs its writer when it starts logging.
// Returns the previous sink.
using TraceSink = void (*)(const char* text, int length);
TraceSink SetTraceSink(TraceSink sink);

} // namespace Brix

#define TRACE(...) ::Brix::Trace(__VA_ARGS__)

// Active in every build: the condition is always evaluated.
#define ASSERT(condition)                                                                          \
    ((condition) ? static_cast<void>(0) : ::Brix::AssertFailed(#condition, __FILE__, __LINE__))

// Evaluates the expression once, for its effect, and reports when it is false.
#define VERIFY(expression)                                                                         \
    ((expression) ? static_cast<void>(0) : ::Brix::VerifyFailed(#expression, __FILE__, __LINE__))

// The unconditional form: reports the sentence, quotes included, as the expression.
#define ASSERT_FAILED(sentence) ::Brix::AssertFailed(#sentence, __FILE__, __LINE__)

#define BRIX_QUOTE_TEXT(text) #text

// Runs the statement; a failure it throws becomes a report and the code goes on.
#define IGNORE_FAILURES(statement)                                                                 \
    do {                                                                                           \
        try {                                                                                      \
            statement;                                                                             \
        } catch (const ::Brix::Error& ignoredError) {                                              \
            ::Brix::Trace("%s failed: [%s] (ignored).\n", #statement,                              \
                          ignoredError.GetText().c_str());                                         \
            ::Brix::AssertFailed(BRIX_QUOTE_TEXT(#statement), __FILE__, __LINE__);                 \
        } catch (...) {                                                                            \
            ::Brix::AssertFailed(BRIX_QUOTE_TEXT(#statement), __FILE__, __LINE__);                 \
        }                                                                                          \
    } while (false)
