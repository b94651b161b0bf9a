#pragma once
// Collects every trace message made while it lives.

#include <mutex>
#include <string>
#include <vector>

#include "base/Diagnostics.h"

class TraceCapture {
  public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::vector<std::string> Messages() const;
    // All messages joined, for substring checks.
    std::string Text() const;
    // Each report as its expression alone, without file and line, and each
    // other message as it is, joined; a report ends in a line end here.
    std::string Expressions() const;

  private:
    static void Collect(const char* text, int length);
    Brix::TraceSink previous;
};

// The assertion report that ASSERT_FAILED(sentence) makes at file:line.
std::string AssertReport(const std::string& expression, const std::string& file, int line);
