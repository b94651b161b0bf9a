// A read that never returns, as on a dead network file system: check_quillory still answers,
// UNKNOWN, once its time is up.

#include <chrono>
#include <fstream>
#include <sstream>

#include "tests/cli/CliFixture.h"

// QUILLORY_HANG_READS makes reads never return, starting from read 0, so only the one-second -t
// limit can end the run.
TEST_F(Cli, PluginAnswersWhenAReadHangsPastItsTimeOut) {
    const std::string log = Log("Service started\nFATAL\n");
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult result =
        Run({"-f", log, "-e", "FATAL", "-t", "1"},
            {"LD_PRELOAD=" QUILLORY_FAILING_READS, "QUILLORY_FAIL_READS_FROM=0",
             "QUILLORY_HANG_READS=1", "ASAN_OPTIONS=verify_asan_link_order=0"},
            QUILLORY_PLUGIN_BINARY);
    // The time is measured around the whole run, from start until the plugin exits.
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.out, "QUILLORY UNKNOWN - No verdict within 1 second: the log could not be "
                          "read in time.\n");
    EXPECT_EQ(result.status, 3);
    // The 30-second bound allows for a slow machine but still fails if the plugin waited on the
    // hung read.
    EXPECT_LT(took, std::chrono::seconds(30)) << "it answered, and did not wait for the read";
}

// The text file must record state 3, UNKNOWN, even though the check never finished reading the
// log.
TEST_F(Cli, PluginWritesItsMetricsWhenAReadHangs) {
    const std::string log = Log("Service started\nFATAL\n");
    const std::string textfile = log + ".prom";
    const ProcessResult result =
        Run({"-f", log, "-e", "FATAL", "-t", "1", "--textfile", textfile},
            {"LD_PRELOAD=" QUILLORY_FAILING_READS, "QUILLORY_FAIL_READS_FROM=0",
             "QUILLORY_HANG_READS=1", "ASAN_OPTIONS=verify_asan_link_order=0"},
            QUILLORY_PLUGIN_BINARY);
    EXPECT_EQ(result.status, 3);
    std::ifstream in(textfile);
    std::ostringstream text;
    // rdbuf copies the whole file in one step; a missing file leaves the text empty and fails the
    // search.
    text << in.rdbuf();
    // The leading newline makes the metric match only at the start of a line.
    EXPECT_NE(text.str().find("\nquillory_check_state{log=\"" + log + "\"} 3\n"),
              std::string::npos)
        << text.str();
}
