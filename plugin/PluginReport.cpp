#include "plugin/PluginReport.h"

#include <cstdio>

namespace {

constexpr std::size_t kLineText = 200;   // of the deciding line, a readable length
constexpr std::size_t kName = 300;       // of a file name or a search string
constexpr std::size_t kOutput = 8191;    // Nagios keeps 8 KiB of a plugin's output

const char* StateName(PluginState state) {
    switch (state) {
    case PluginState::Ok:
        return "OK";
    case PluginState::Warning:
        return "WARNING";
    case PluginState::Critical:
        return "CRITICAL";
    default:
        return "UNKNOWN";
    }
}

std::string Quoted(const std::string& text) {
    return "\"" + Harmless(text, kName) + "\"";
}

std::string Lines(long long count) {
    return std::to_string(count) + " line(s)";
}

} // namespace

std::string Harmless(const std::string& text, std::size_t limit) {
    std::size_t end = text.size();
    if (end > limit) {
        end = limit;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
    }
    std::string harmless;
    for (std::size_t i = 0; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F || byte == '|') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            harmless += escaped;
        } else {
            harmless += static_cast<char>(byte);
        }
    }
    return end < text.size() ? harmless + "..." : harmless;
}

PluginState StateOf(const PluginVerdict& verdict) {
    return verdict.result == 1 || verdict.stale ? PluginState::Critical : PluginState::Ok;
}

std::string VerdictReport(const PluginVerdict& verdict, const std::string& file,
                          const std::vector<std::string>& errorStrings,
                          const std::vector<std::string>& okStrings, bool verbose) {
    std::string report = std::string("QUILLORY ") + StateName(StateOf(verdict)) + " - ";
    const std::string log = Harmless(file, kName);
    const std::string decider = Harmless(verdict.file.empty() ? file : verdict.file, kName);
    const std::string rotated =
        verdict.logMissing
            ? "'s " + std::to_string(verdict.files) + " rotated file(s) (" + log + " does not exist)"
        : verdict.files > 1 ? " and " + std::to_string(verdict.files - 1) + " rotated file(s)"
                            : "";
    if (verdict.stale)
        report += decider + " was last written " + std::to_string(verdict.age) +
                  " seconds ago, more than the " + std::to_string(verdict.maxAgeMinutes) +
                  " minute(s) allowed";
    else if (verdict.empty)
        report += log + rotated + (verdict.files > 1 || verdict.logMissing ? " are" : " is") +
                  " empty";
    else if (verdict.result == 0)
        report += "no error or ok string in " + Lines(verdict.lines) + " of " + log + rotated;
    else
        report += std::string(verdict.result == 1 ? "error" : "ok") + " string " +
                  Quoted(verdict.string) + " found " + Lines(verdict.lines) +
                  " from the bottom of " + decider + ": [" + Harmless(verdict.line, kLineText) +
                  "]";
    char data[128];
    std::snprintf(data, sizeof data, " | lines=%lld;;;0 time=%.6fs;;;0", verdict.lines,
                  verdict.seconds);
    report += data;
    if (verdict.age >= 0)
        report += " age=" + std::to_string(verdict.age) + "s;;" +
                  std::to_string(verdict.maxAgeMinutes * 60) + ";0";
    report += "\n";
    if (verbose) {
        for (const auto* list : {&errorStrings, &okStrings}) {
            report += list == &errorStrings ? "error strings:" : "ok strings:";
            for (const std::string& string : *list)
                report += " " + Quoted(string);
            report += "\n";
        }
    }
    if (report.size() > kOutput)
        report = report.substr(0, kOutput - 4) + "...\n";
    return report;
}

std::string MissingReport(PluginState state, const std::string& file) {
    return std::string("QUILLORY ") + StateName(state) + " - " + Harmless(file, kName) +
           " does not exist\n";
}

std::string FailureReport(const std::string& reason) {
    return "QUILLORY UNKNOWN - " + Harmless(reason, kOutput / 2) + "\n";
}
