#include "plugin/PrometheusText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/FileMove.h"
#include "platform/NewFile.h"
#include "platform/ProcessIds.h"

namespace {

struct Metric {
    const char* name;
    const char* help;
    long long LogMetrics::*figure;
};

constexpr Metric kLogMetrics[] = {
    {"quillory_check_state",
     "The state of the check of the log: 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN.", nullptr},
    {"quillory_lines_walked", "The lines walked from the bottom of the log to the verdict.",
     &LogMetrics::lines},
    {"quillory_log_age_seconds", "The time since the log was last written.", &LogMetrics::age},
    {"quillory_error_lines", "The error lines counted since the newest ok line.",
     &LogMetrics::errors},
};

// Label values are UTF-8 with backslash, double quote and line feed escaped; a byte that is no
// part of a UTF-8 character becomes U+FFFD.
std::string Escaped(const std::string& value) {
    std::string escaped;
    for (std::size_t i = 0; i < value.size();) {
        const char c = value[i];
        const std::size_t size =
            static_cast<unsigned char>(c) >= 0x80 ? Utf8CharacterSize(value, i) : 1;
        if (size == 0) {
            escaped += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (c == '\\' || c == '"')
            escaped += std::string("\\") + c;
        else if (c == '\n')
            escaped += "\\n";
        else
            escaped += value.substr(i, size);
        i += size;
    }
    return escaped;
}

std::string Header(const char* name, const char* help) {
    return std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " gauge\n";
}

} // namespace

std::string PrometheusText(const std::vector<LogMetrics>& logs, double seconds,
                           long long timestamp) {
    std::string text;
    for (const Metric& metric : kLogMetrics) {
        std::string series;
        for (const LogMetrics& log : logs) {
            const long long value =
                metric.figure == nullptr ? static_cast<long long>(log.state) : log.*metric.figure;
            if (value >= 0)
                series += std::string(metric.name) + "{" + log.label + "=\"" + Escaped(log.name) +
                          "\"} " + std::to_string(value) + "\n";
        }
        if (!series.empty())
            text += Header(metric.name, metric.help) + series;
    }
    char figure[64];
    std::snprintf(figure, sizeof figure, "%.6f", seconds);
    text += Header("quillory_check_duration_seconds", "The time the whole check took.") +
            "quillory_check_duration_seconds " + figure + "\n";
    return text +
           Header("quillory_check_timestamp_seconds", "The Unix time at which the check ended.") +
           "quillory_check_timestamp_seconds " + std::to_string(timestamp) + "\n";
}

std::string WriteTextfile(const std::string& path, const std::string& text) {
    // Not ending in .prom, a temporary name is never read by the collector.
    const std::string stem = path + "." + std::to_string(GetCurrentProcessId()) + ".";
    std::string temporary;
    std::FILE* file = nullptr;
    for (int attempt = 0; file == nullptr && attempt < 10; ++attempt) {
        temporary = stem + std::to_string(attempt) + ".tmp";
        file = Platform::CreateNewPrivateFile(temporary.c_str());
        if (file == nullptr && errno != EEXIST)
            break;
    }
    if (file == nullptr)
        return std::strerror(errno);
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                   std::fflush(file) == 0 && Platform::MakeReadableByAll(file) == 0;
    int error = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && Platform::Move(temporary.c_str(), path.c_str(), true) == 0)
        return "";
    if (written)
        error = errno;
    std::remove(temporary.c_str());
    return std::strerror(error);
}
