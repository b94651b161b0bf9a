/*
 * Tests the windowed views against a string copy of a file of 21 MiB plus 12345 random bytes. Each
 * test maps the file, compares bytes read through the view with the same bytes of the string, and
 * unmaps. The fixture writes the content into a temporary directory and opens the read-only
 * descriptor that the tests pass to MapWindowedView. TearDown closes that descriptor, which a view
 * does not need because it keeps its own. The cases cover the order of reading, several views of
 * one file, unmapping right after reads near the end, truncation, writing, and handing back the
 * SIGSEGV handler.
 */
#include "platform/posix/WindowedView.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <unistd.h>

#include "tests/support/TempDir.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

class WindowedViews : public ::testing::Test {
  protected:
    void SetUp() override {
        std::mt19937 random(99);
        // The size is not a multiple of two mebibytes, so the last fill block is partial: 21 MiB +
        // 12345 is ten full blocks, then 1 MiB + 12345.
        content.resize(21 * kMiB + 12345);
        for (char& c : content)
            c = static_cast<char>(random());
        name = dir.WriteFile("data", content);
        fd = ::open(name.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override { ::close(fd); }

    TempDir dir;
    std::string content;
    std::string name;
    int fd = -1;
};

} // namespace

TEST_F(WindowedViews, ShowTheFileWhateverTheOrderOfReading) {
    const auto* view = static_cast<const char*>(Platform::MapWindowedView(fd, 0, content.size()));
    ASSERT_NE(view, nullptr);
    // Backwards and forwards block after block, as a walk goes, then anywhere.
    for (std::size_t at = content.size(); at-- > 0;) {
        // 4093 shares no factor with 4096, so the checked bytes fall at ever different places
        // within their pages.
        if (at % 4093 == 0) {
            ASSERT_EQ(view[at], content[at]) << at;
        }
    }
    for (std::size_t at = 0; at < content.size(); at += 4091)
        ASSERT_EQ(view[at], content[at]) << at;
    std::mt19937 random(5);
    for (int i = 0; i < 2000; ++i) {
        const std::size_t at = random() % content.size();
        // Lengths reach 3 MiB and are clipped at the file's end, so one comparison can span more
        // than one two-mebibyte block.
        const std::size_t length = std::min<std::size_t>(random() % (3 * kMiB), content.size() - at);
        ASSERT_EQ(std::string(view + at, length), content.substr(at, length)) << at << "+" << length;
    }
    EXPECT_TRUE(Platform::UnmapWindowedView(view));
    // Once unmapped, the address no longer counts as a view.
    EXPECT_FALSE(Platform::IsWindowedView(view));
}

TEST_F(WindowedViews, SeveralViewsOfOneFileAtOnce) {
    const std::size_t offset = 4 * kMiB;
    const auto* whole = static_cast<const char*>(Platform::MapWindowedView(fd, 0, content.size()));
    const auto* part = static_cast<const char*>(Platform::MapWindowedView(fd, offset, 9 * kMiB));
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(part, nullptr);
    // Both views are read backwards at the same time, part from its end at 13 MiB and whole from
    // the file's end, so the two fill their blocks in turn. 65521 is the stride.
    for (std::size_t at = 9 * kMiB; at-- > 0;)
        if (at % 65521 == 0) {
            ASSERT_EQ(part[at], content[offset + at]);
            ASSERT_EQ(whole[content.size() - 1 - at], content[content.size() - 1 - at]);
        }
    EXPECT_TRUE(Platform::UnmapWindowedView(part));
    EXPECT_TRUE(Platform::UnmapWindowedView(whole));
}

TEST_F(WindowedViews, UnmapWhileReadingAheadLeavesNothingBehind) {
    for (int round = 0; round < 20; ++round) {
        const auto* view = static_cast<const char*>(Platform::MapWindowedView(fd, 0, content.size()));
        ASSERT_NE(view, nullptr);
        // Eight reads a mebibyte apart, walking back from the last byte, then an immediate unmap;
        // repeated 20 times so that the unmap meets whatever work those reads set going.
        for (std::size_t at = content.size() - 1; at > content.size() - 8 * kMiB; at -= kMiB)
            ASSERT_EQ(view[at], content[at]);
        ASSERT_TRUE(Platform::UnmapWindowedView(view));
    }
}

TEST_F(WindowedViews, BytesCutFromTheFileReadAsShortZeroLines) {
    const auto* view = static_cast<const char*>(Platform::MapWindowedView(fd, 0, content.size()));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[content.size() - 1], content[content.size() - 1]);
    // The cut comes after the last byte has already been read once.
    ASSERT_EQ(::truncate(name.c_str(), 5 * kMiB + 100), 0);
    for (std::size_t at = content.size() - 1; at >= 5 * kMiB + 100; --at) {
        // A line feed is expected where at + 2 is a multiple of a mebibyte, for example at 6 MiB -
        // 2. Every other cut byte reads as zero.
        const char expected = (at + 2) % kMiB == 0 ? '\n' : '\0';
        // The top two mebibytes are skipped because the read of the last byte above may already
        // have loaded them with the old bytes.
        if (at < content.size() - 2 * kMiB) { // what is not loaded yet
            ASSERT_EQ(view[at], expected) << at;
        }
    }
    // Bytes below the new end still read as the file's content.
    EXPECT_EQ(view[5 * kMiB + 99], content[5 * kMiB + 99]);
    EXPECT_EQ(view[100], content[100]);
    Platform::UnmapWindowedView(view);
}

TEST_F(WindowedViews, WritingIntoAViewIsARealFault) {
    const auto* view = static_cast<const char*>(Platform::MapWindowedView(fd, 0, content.size()));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[10], content[10]);
    // The view is read-only, so a write must kill the process instead of being served as a fill.
    // EXPECT_DEATH runs the write in a child process.
    EXPECT_DEATH(const_cast<char*>(view)[10] = 'x', "");
    Platform::UnmapWindowedView(view);
}

// The read-ahead thread meets the walk in a handful of places; short enough for
// the ThreadSanitizer run.
TEST(WindowedViewThreads, ReadAheadServesWalksAndUnmaps) {
    TempDir dir;
    std::string content(12 * kMiB + 777, '\0');
    // Each byte is a multiplicative hash of its index, so a byte read from the wrong place shows.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>((i * 2654435761u) >> 24);
    const std::string name = dir.WriteFile("data", content);
    const int fd = ::open(name.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    for (int round = 0; round < 3; ++round) {
        const auto* view = static_cast<const char*>(Platform::MapWindowedView(fd, 0, content.size()));
        ASSERT_NE(view, nullptr);
        // Rounds 0 and 1 stop 9 MiB below the end and unmap partway through the walk; round 2
        // walks all the way to byte 0.
        const std::size_t stop = round == 2 ? 0 : content.size() - 9 * kMiB;
        // The bound at >= stop + 4099 keeps the unsigned index from wrapping below zero; the byte
        // at stop itself is checked on the next line.
        for (std::size_t at = content.size() - 1; at >= stop + 4099; at -= 4099)
            ASSERT_EQ(view[at], content[at]) << at;
        ASSERT_EQ(view[stop], content[stop]);
        ASSERT_TRUE(Platform::UnmapWindowedView(view));
    }
    ::close(fd);
}

namespace {
void OwnHandler(int) {}
} // namespace

TEST_F(WindowedViews, GiveTheFaultHandlerBackWithTheLastView) {
    struct sigaction own {}, before {}, during {}, after {};
    own.sa_handler = OwnHandler;
    sigemptyset(&own.sa_mask);
    // The test's own handler is installed before any view exists, and the one before it is kept to
    // be restored at the end.
    ASSERT_EQ(::sigaction(SIGSEGV, &own, &before), 0);
    const void* first = Platform::MapWindowedView(fd, 0, content.size());
    const void* second = Platform::MapWindowedView(fd, 0, kMiB);
    ASSERT_TRUE(Platform::UnmapWindowedView(first));
    ::sigaction(SIGSEGV, nullptr, &during);
    ASSERT_TRUE(Platform::UnmapWindowedView(second));
    ::sigaction(SIGSEGV, &before, &after);
    // While any view is mapped, the installed handler is not the test's own. After the last unmap,
    // the test's handler is back.
    EXPECT_NE(during.sa_handler, OwnHandler) << "a view is still there";
    EXPECT_EQ(after.sa_handler, OwnHandler);
}
