// Writers truncate their logs (logrotate's copytruncate) at any moment, also
// while the check reads them. Whenever that happens, the run must still end
// with a verdict on the lines that were read, and never with a signal.

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <unistd.h>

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

void CutLog(const std::string& log, Cut cut, std::size_t somewhere, bool utf16) {
    ASSERT_EQ(::truncate(log.c_str(), cut == Cut::ToSomewhere ? static_cast<off_t>(somewhere) : 0),
              0);
    if (cut != Cut::ToNothingAndWrittenAgain)
        return;
    const std::string bytes = Encoded("Started again\nrequest served\n", utf16);
    std::FILE* file = std::fopen(log.c_str(), "ab");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

} // namespace

TEST_F(Cli, LogsCutWhileScannedEndInAVerdict) {
    std::mt19937 random(7);
    for (const bool utf16 : {false, true}) {
        const std::string content = MakeLog(utf16);
        const std::string log = Log(content);
        const auto started = std::chrono::steady_clock::now();
        ASSERT_EQ(Run({log, "-e", "Fatal", "-ok", "Started"}).status, 1);
        const auto scanTime = std::chrono::steady_clock::now() - started;
        for (int round = 0; round < 18; ++round) {
            Log(content);
            const auto delay = scanTime * (random() % 1200) / 1000;
            const auto cut = static_cast<Cut>(round % 3);
            const std::size_t somewhere = random() % content.size();
            std::thread writer([&] {
                std::this_thread::sleep_for(delay);
                CutLog(log, cut, somewhere, utf16);
            });
            const ProcessResult result = Run({log, "-e", "Fatal", "-ok", "Started"});
            writer.join();
            const std::string what = (utf16 ? "UTF-16LE" : "8-bit") + std::string(" round ") +
                                     std::to_string(round) + ", cut after " +
                                     std::to_string(std::chrono::duration<double>(delay).count()) +
                                     " s to " + std::to_string(somewhere);
            EXPECT_TRUE(result.status == 0 || result.status == 1) << what << ": " << result.status;
            EXPECT_EQ(result.out, "") << what;
        }
    }
}
