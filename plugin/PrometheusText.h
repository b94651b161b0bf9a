#pragma once
// check_quillory's metrics in the Prometheus text exposition format, for node_exporter's
// textfile collector.

#include <string>
#include <vector>

#include "plugin/PluginReport.h"

// The figures of one log (or unit) of the check; -1 for one that is not known.
struct LogMetrics {
    std::string label; // "log" or "unit"
    std::string name;  // as given, date macros unexpanded
    PluginState state = PluginState::Unknown;
    long long lines = -1;
    long long age = -1;    // seconds
    long long errors = -1; // with count thresholds only
};

// The metrics of the whole check: a series for each log of each metric that it knows, then, for
// each log too, the whole check's duration and the Unix time at which it ended.
std::string PrometheusText(const std::vector<LogMetrics>& logs, double seconds,
                           long long timestamp);

// Writes `text` to a new file beside `path` and renames it over `path`, so that a reader sees
// the old file or the new one whole. Returns an empty string, or why it failed, and then no
// file of its own is left behind.
std::string WriteTextfile(const std::string& path, const std::string& text);
