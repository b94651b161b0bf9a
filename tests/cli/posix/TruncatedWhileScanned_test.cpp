// Writers truncate their logs (logrotate's copytruncate) at any moment, also while the check
// reads them. Wherever the walk is when that happens, the run must still end with a verdict on
// the lines that were read, and never with a signal. The preloaded reads cut the log at a
// chosen read of it, so that the cut lands inside the walk however loaded the machine is.

#include <filesystem>
#include <random>

#include "tests/cli/CliFixture.h"

namespace {

constexpr std::size_t kLogSize = std::size_t{64} << 20;

std::string Encoded(const std::string& ascii, bool utf16) {
    return utf16 ? Utf16Log(std::u16string(ascii.begin(), ascii.end())) : ascii;
}

// A top line with the error, then lines that match nothing: a run that is left
// alone walks the whole log and restarts.
std::string MakeLog(bool utf16) {
    const std::string top = "Fatal error at start-up\n";
    // Long lines keep the walk of a checked build short; the cut is what is tested.
    const std::string line =
        "2026-12-13 10:00:00.123 worker 7 request 12345 served: " + std::string(900, '.') + "\n";
    std::string text = top;
    text.reserve(kLogSize);
    while (text.size() + line.size() <= (utf16 ? kLogSize / 2 : kLogSize))
        text += line;
    return Encoded(text, utf16);
}

enum class Cut { ToNothing, ToSomewhere, ToNothingAndWrittenAgain };

} // namespace

TEST_F(Cli, LogsCutWhileScannedEndInAVerdict) {
    std::mt19937 random(7);
    for (const bool utf16 : {false, true}) {
        const std::string content = MakeLog(utf16);
        const std::string log = Log(content);
        const std::string written = Encoded("Started again\nrequest served\n", utf16);
        const std::string again = Log(written, "written-again.log");
        ASSERT_EQ(Run({log, "-e", "Fatal", "-ok", "Started"}).status, 1);
        for (int round = 0; round < 18; ++round) {
            Log(content);
            const auto cut = static_cast<Cut>(round % 3);
            // The whole walk takes more than 256 reads (64 MiB in blocks of 256 KiB at most), so
            // that a cut before one of the first 150 comes while the walk is far from the top.
            const auto atRead = random() % 150;
            const std::size_t to = cut == Cut::ToSomewhere ? random() % content.size() : 0;
            std::vector<std::string> environment = {
                "LD_PRELOAD=" QUILLORY_FAILING_READS, "QUILLORY_CUT_FILE=" + log,
                "QUILLORY_CUT_AT_READ=" + std::to_string(atRead),
                "QUILLORY_CUT_TO=" + std::to_string(to),
                // A sanitizer's runtime wants to be loaded first; the preloaded reads come first.
                "ASAN_OPTIONS=verify_asan_link_order=0"};
            if (cut == Cut::ToNothingAndWrittenAgain)
                environment.push_back("QUILLORY_CUT_THEN_APPEND=" + again);
            const ProcessResult result = Run({log, "-e", "Fatal", "-ok", "Started"}, environment);
            const std::string what = (utf16 ? "UTF-16LE" : "8-bit") + std::string(" round ") +
                                     std::to_string(round) + ", cut before read " +
                                     std::to_string(atRead) + " to " + std::to_string(to);
            ASSERT_EQ(std::filesystem::file_size(log),
                      cut == Cut::ToNothingAndWrittenAgain ? written.size() : to)
                << what << ": the log was not cut, or not written again, during the run";
            // Only a cut below where the walk has got to leaves the top line to be read.
            if (cut == Cut::ToSomewhere)
                EXPECT_TRUE(result.status == 0 || result.status == 1)
                    << what << ": " << result.status;
            else
                EXPECT_EQ(result.status, 0) << what;
            EXPECT_EQ(result.out, "") << what;
        }
    }
}
