// A disk that fails while the log is read must give the program's failure, never a
// verdict on the lines that could not be read.

#include <cerrno>

#include "tests/cli/CliFixture.h"

namespace {

// A top line with the error and enough lines below it for the walk to read many blocks.
std::string MakeLog(bool utf16) {
    std::string text = "Fatal error at start-up\n";
    while (text.size() < (1 << 20))
        text += "2026-12-13 10:00:00.123 worker 7 request served\n";
    return utf16 ? Utf16Log(std::u16string(text.begin(), text.end())) : text;
}

std::vector<std::string> FailingReads(std::size_t from, int error) {
    return {"LD_PRELOAD=" QUILLORY_FAILING_READS,
            "QUILLORY_FAIL_READS_FROM=" + std::to_string(from),
            "QUILLORY_FAIL_READS_ERRNO=" + std::to_string(error),
            // A sanitizer's runtime wants to be loaded first; the preloaded reads come first here.
            "ASAN_OPTIONS=verify_asan_link_order=0"};
}

} // namespace

TEST_F(Cli, AReadErrorAnywhereInTheLogIsAFailure) {
    const std::string failed =
        "Unable to open/read the file: The device failed to read or write the data.\n\n";
    for (const bool utf16 : {false, true}) {
        const std::string content = MakeLog(utf16);
        const std::string log = Log(content);
        ASSERT_EQ(Run({log, "-e", "Fatal", "-ok", "Started"}).status, 1);
        for (const std::size_t from :
             {std::size_t{0}, std::size_t{4096}, content.size() / 2, content.size() - 10}) {
            const ProcessResult result =
                Run({log, "-e", "Fatal", "-ok", "Started"}, FailingReads(from, EIO));
            EXPECT_EQ(result.out, failed) << (utf16 ? "UTF-16LE" : "8-bit") << " from " << from;
            EXPECT_EQ(result.status, 255) << (utf16 ? "UTF-16LE" : "8-bit") << " from " << from;
        }
    }
}

TEST_F(Cli, ReadErrorsAreToldInTheProgramsOwnWords) {
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {EIO, "The device failed to read or write the data"},
        {ENXIO, "The device that holds the file is not ready"},
        {ETIMEDOUT, "The device did not answer in time"},
        {ESTALE, "The file is no longer available on its network share"},
        {ECONNRESET, "The network failed while the file was in use"},
        {EUCLEAN, "The file system reports the file as damaged and unreadable"},
        {ENOMEM, "There is not enough memory to complete the operation"},
    };
    const std::string log = Log("Started\nrequest served\n");
    for (const auto& c : cases) {
        const ProcessResult result = Run({log, "-e", "Fatal"}, FailingReads(0, c.error));
        EXPECT_EQ(result.out, "Unable to open/read the file: " + std::string(c.text) + ".\n\n");
        EXPECT_EQ(result.status, 255) << c.error;
    }
}
