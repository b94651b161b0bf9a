/*
 * Renders each log's figures as gauge series in the text exposition format and writes such text to
 * a file through a temporary one that is renamed over it. Each metric gets one HELP/TYPE header
 * followed by a line for each log whose figure is known. kLogMetrics drives the per-log metrics
 * through member pointers, and Escaped makes log names fit for label values. The whole check's
 * duration and end time then follow as a series for every log. WriteTextfile creates the temporary
 * under a name built from the process id and an attempt number, then moves it into place.
 */
#include "plugin/PrometheusText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/FileMove.h"
#include "platform/NewFile.h"
#include "platform/ProcessIds.h"

namespace {

// A per-log metric whose figure points at the LogMetrics member it reads. nullptr stands for the
// state, which is an enum rather than a long long member.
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
        // A byte at or above 0x80 takes the size Utf8CharacterSize gives, and 0 means no character
        // starts there. For "\xC3\xA9\xFF" the first two bytes pass as one character, then 0xFF
        // becomes U+FFFD and the scan moves on by one byte.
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
    // add gathers a metric's series before its header is written, so a metric that no log knows,
    // with every value empty, gets no header at all.
    const auto add = [&](const char* name, const char* help, const auto& valueOf) {
        std::string series;
        for (const LogMetrics& log : logs) {
            const std::string value = valueOf(log);
            if (!value.empty())
                series += std::string(name) + "{" + log.label + "=\"" + Escaped(log.name) + "\"} " +
                          value + "\n";
        }
        if (!series.empty())
            text += Header(name, help) + series;
    };
    for (const Metric& metric : kLogMetrics)
        add(metric.name, metric.help, [&metric](const LogMetrics& log) {
            const long long value =
                metric.figure == nullptr ? static_cast<long long>(log.state) : log.*metric.figure;
            // The -1 that marks an unknown figure gives an empty value, so that log has no series
            // for this metric.
            return value >= 0 ? std::to_string(value) : std::string();
        });
    // Labelled by the log as well: the files of several checks may share one folder, and the
    // collector refuses a series that two of them give.
    char duration[64];
    std::snprintf(duration, sizeof duration, "%.6f", seconds);
    add("quillory_check_duration_seconds", "The time the whole check took.",
        [&duration](const LogMetrics&) { return std::string(duration); });
    add("quillory_check_timestamp_seconds", "The Unix time at which the check ended.",
        [timestamp](const LogMetrics&) { return std::to_string(timestamp); });
    return text;
}

std::string WriteTextfile(const std::string& path, const std::string& text) {
    // Not ending in .prom, a temporary name is never read by the collector.
    const std::string stem = path + "." + std::to_string(GetCurrentProcessId()) + ".";
    std::string temporary;
    std::FILE* file = nullptr;
    // Up to 10 names are tried. Only EEXIST, a name already taken, moves on to the next attempt;
    // any other error ends the loop at once with that errno.
    for (int attempt = 0; file == nullptr && attempt < 10; ++attempt) {
        temporary = stem + std::to_string(attempt) + ".tmp";
        file = Platform::CreateNewPrivateFile(temporary.c_str());
        if (file == nullptr && errno != EEXIST)
            break;
    }
    if (file == nullptr)
        return std::strerror(errno);
    // errno is read right after the chain, so the reason of the step that failed is not lost to
    // fclose.
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                   std::fflush(file) == 0 && Platform::MakeReadableByAll(file) == 0;
    int error = errno;
    // A failing fclose counts only when every earlier step succeeded, so the first failure's
    // reason is the one returned.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && Platform::Move(temporary.c_str(), path.c_str(), true) == 0)
        return "";
    if (written)
        error = errno;
    // Reached on any failure after the file was created, so the temporary is removed and only the
    // reason is returned.
    std::remove(temporary.c_str());
    return std::strerror(error);
}
