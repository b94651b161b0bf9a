/*
 * Compares PrometheusText's output byte for byte with hand-written text. Each case gives its
 * per-log metrics, and Tail adds the duration and timestamp series for the same labels in the same
 * order. The fixed arguments 0.25 and 1797000000 appear as 0.250000, from %.6f, and as the integer
 * itself.
 */
#include "plugin/PrometheusText.h"

#include <gtest/gtest.h>

namespace {

// The whole check's two metrics, for each log of `labels`.
std::string Tail(const std::vector<std::string>& labels) {
    // Each of the two headers comes once, followed by one line per label in the order of the logs,
    // as PrometheusText writes the whole check's metrics after the per-log ones.
    std::string duration = "# HELP quillory_check_duration_seconds The time the whole check "
                           "took.\n# TYPE quillory_check_duration_seconds gauge\n";
    std::string timestamp = "# HELP quillory_check_timestamp_seconds The Unix time at which the "
                            "check ended.\n# TYPE quillory_check_timestamp_seconds gauge\n";
    for (const std::string& label : labels) {
        duration += "quillory_check_duration_seconds{" + label + "} 0.250000\n";
        timestamp += "quillory_check_timestamp_seconds{" + label + "} 1797000000\n";
    }
    return duration + timestamp;
}

// The state header is in every case because a log's state is always written. The other headers
// appear only where some log has a figure of 0 or more.
const std::string kStateHeader =
    "# HELP quillory_check_state The state of the check of the log: 0 OK, 1 WARNING, 2 "
    "CRITICAL, 3 UNKNOWN.\n"
    "# TYPE quillory_check_state gauge\n";

const std::string kLinesHeader = "# HELP quillory_lines_walked The lines walked from the bottom "
                                 "of the log to the verdict.\n"
                                 "# TYPE quillory_lines_walked gauge\n";

} // namespace

TEST(PrometheusText, ASeriesForEachLogUnderOneHeaderForEachMetric) {
    const struct {
        const char* what;
        std::vector<LogMetrics> logs;
        std::string text; // before the whole check's two metrics
        std::vector<std::string> labels;
    } cases[] = {
        {"an UNKNOWN check is a value of its own",
         {{"log", "/var/log/a.log"}},
         kStateHeader + "quillory_check_state{log=\"/var/log/a.log\"} 3\n",
         {"log=\"/var/log/a.log\""}},
        {"several logs, with the figures each one knows",
         {{"log", "a-$YEAR4$MONTH$DAY.log", PluginState::Critical, 12, 60, 4},
          {"log", "b.log", PluginState::Ok, 0, -1, -1}},
         kStateHeader + "quillory_check_state{log=\"a-$YEAR4$MONTH$DAY.log\"} 2\n" +
             "quillory_check_state{log=\"b.log\"} 0\n" + kLinesHeader +
             "quillory_lines_walked{log=\"a-$YEAR4$MONTH$DAY.log\"} 12\n" +
             "quillory_lines_walked{log=\"b.log\"} 0\n" +
             "# HELP quillory_log_age_seconds The time since the log was last written.\n"
             "# TYPE quillory_log_age_seconds gauge\n"
             "quillory_log_age_seconds{log=\"a-$YEAR4$MONTH$DAY.log\"} 60\n"
             "# HELP quillory_error_lines The error lines counted since the newest ok line.\n"
             "# TYPE quillory_error_lines gauge\n"
             "quillory_error_lines{log=\"a-$YEAR4$MONTH$DAY.log\"} 4\n",
         {"log=\"a-$YEAR4$MONTH$DAY.log\"", "log=\"b.log\""}},
        {"a unit",
         {{"unit", "nginx", PluginState::Warning, 5}},
         kStateHeader + "quillory_check_state{unit=\"nginx\"} 1\n" + kLinesHeader +
             "quillory_lines_walked{unit=\"nginx\"} 5\n",
         {"unit=\"nginx\""}},
        {"label values escaped, and made UTF-8",
         {{"log", "C:\\logs\\\"x\"\n\xC3\xA9\xFF.log", PluginState::Ok}},
         kStateHeader +
             "quillory_check_state{log=\"C:\\\\logs\\\\\\\"x\\\"\\n\xC3\xA9\xEF\xBF\xBD.log\"} "
             "0\n",
         {"log=\"C:\\\\logs\\\\\\\"x\\\"\\n\xC3\xA9\xEF\xBF\xBD.log\""}},
    };
    // In the escapes case each backslash and double quote gains a backslash and the line feed
    // becomes \n. The two-byte é passes unchanged, while the lone 0xFF becomes the three bytes of
    // U+FFFD.
    for (const auto& c : cases)
        EXPECT_EQ(PrometheusText(c.logs, 0.25, 1797000000), c.text + Tail(c.labels)) << c.what;
}
