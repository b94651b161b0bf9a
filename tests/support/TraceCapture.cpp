/*
 * Captures trace output by installing a static sink that appends each message to a mutex-guarded
 * global list, and restores the previous sink on destruction. Readers copy the list under the same
 * lock.
 */
#include "tests/support/TraceCapture.h"

#include <cstring>

namespace {
std::mutex lock;
std::vector<std::string> collected;
} // namespace

TraceCapture::TraceCapture() {
    std::lock_guard<std::mutex> guard(lock);
    // The list is global, so two captures alive at once share it, and the second one clears it.
    collected.clear();
    previous = Brix::SetTraceSink(&TraceCapture::Collect);
}

TraceCapture::~TraceCapture() {
    Brix::SetTraceSink(previous);
}

void TraceCapture::Collect(const char* text, int length) {
    std::lock_guard<std::mutex> guard(lock);
    // A negative length means the text is NUL-terminated and measured with strlen.
    collected.emplace_back(text, length < 0 ? std::strlen(text) : static_cast<std::size_t>(length));
}

std::vector<std::string> TraceCapture::Messages() const {
    std::lock_guard<std::mutex> guard(lock);
    return collected;
}

std::string TraceCapture::Text() const {
    std::string all;
    for (const std::string& message : Messages())
        all += message;
    return all;
}

std::string TraceCapture::Expressions() const {
    const std::string tag = "[ Expression = ";
    std::string found;
    for (const std::string& message : Messages()) {
        const std::size_t at = message.find(tag);
        found +=
            at == std::string::npos
                ? message
                : message.substr(at + tag.size(), message.rfind(" ]") - at - tag.size()) + "\n";
    }
    return found;
}

std::string AssertReport(const std::string& expression, const std::string& file, int line) {
    return "**** ASSERT FAILED **** [ File " + file + ", Line " + std::to_string(line) +
           " ]\n\t[ Expression = " + expression + " ]\n";
}
