// A rotation that lands between the look-up of the log by name and its open: the
// check must walk the new log from its own bottom, never with the old log's size.

#include "tests/cli/CliFixture.h"

namespace {

std::string Lines(const std::string& line, std::size_t bytes) {
    std::string text;
    while (text.size() < bytes)
        text += line;
    return text;
}

} // namespace

TEST_F(Cli, ARotationBetweenLookUpAndOpenIsWalkedFromTheNewLogsBottom) {
    const std::string recent = "2026-12-13 09:00:00 Fatal Out of memory\n";
    const struct {
        const char* what;
        std::string old;
        std::string now;
    } cases[] = {
        {"the old log larger", Lines("request served\n", 1 << 20) + "Started\n",
         "Started\n" + recent},
        {"the old log smaller", "Started\n",
         "Started\n" + Lines("request served\n", 1 << 20) + recent},
    };
    for (const auto& c : cases) {
        const std::string log = Log(c.old);
        const std::string now = Log(c.now, "app.log.new");
        const ProcessResult result =
            Run({log, "-e", "Fatal", "-ok", "Started", "-v"},
                {"LD_PRELOAD=" QUILLORY_ROTATION_AT_OPEN, "QUILLORY_ROTATE_AT_OPEN=" + log,
                 "QUILLORY_ROTATE_IN=" + now, "ASAN_OPTIONS=verify_asan_link_order=0"});
        EXPECT_EQ(result.out, VerboseRun(log,
                                         "Matched an error string 1 line(s) from the bottom of the "
                                         "file: [" + recent.substr(0, recent.size() - 1) + "]\n"
                                         "Processed 1 lines from the bottom of the file.\n",
                                         1))
            << c.what;
        EXPECT_EQ(result.status, 1) << c.what;
        std::remove((log + ".1").c_str());
    }
}
