#include "platform/FileRead.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/Handles.h"
#include "platform/LastError.h"
#include "tests/support/TempDir.h"

// Here a file has no current position: every read says where it starts.
TEST(ReadFile, RefusesAReadWithoutAnOffset) {
    TempDir dir;
    HANDLE file = CreateFileA(dir.WriteFile("f", "0123").c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_TRUE(IsValidHandle(file));
    DWORD read = 0;
    char byte = 0;
    EXPECT_FALSE(ReadFile(file, &byte, 1, &read, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(file);
}

// Only a regular file has a size to walk; a pipe's bytes are no log's.
TEST(GetFileSizeEx, APipeMeasuresNothing) {
    TempDir dir;
    const std::string fifo = dir.Name("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    HANDLE file = CreateFileA(fifo.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_TRUE(IsValidHandle(file));
    LARGE_INTEGER size{};
    size.QuadPart = -1;
    EXPECT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 0);
    CloseHandle(file);
}

namespace {

// Whether the page at `offset` is in memory. Asked without a read, which would fetch it.
bool InMemory(const std::string& name, off_t offset) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    const long page = ::sysconf(_SC_PAGESIZE);
    const off_t start = offset / page * page;
    void* view = ::mmap(nullptr, static_cast<std::size_t>(page), PROT_READ, MAP_SHARED, fd, start);
    ::close(fd);
    unsigned char there = 0;
    if (view == MAP_FAILED || ::mincore(view, static_cast<std::size_t>(page), &there) != 0)
        ADD_FAILURE() << "cannot tell whether " << name << " is in memory";
    if (view != MAP_FAILED)
        ::munmap(view, static_cast<std::size_t>(page));
    return (there & 1) != 0;
}

// Drops the file's pages from memory.
void Drop(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::fsync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

} // namespace

// A range that is not in memory is fetched up to the end of the file, however far past it the
// range reaches, in pieces: one advice of a long range would fetch only its start. The disk may
// drop a read-ahead when it is busy, so the whole of it is tried up to three times; advice of the
// start alone never fetches the end.
TEST(WillRead, FetchesARangeNotInMemoryUpToTheEndOfTheFile) {
    TempDir dir;
    const off_t size = (off_t{12} << 20) + 5;
    const std::string name = dir.WriteFile("f", std::string(static_cast<std::size_t>(size), 'x'));
    Drop(name);
    if (InMemory(name, size - 1))
        GTEST_SKIP() << "the file system keeps every page of " << name << " in memory";
    bool fetched = false;
    for (int attempt = 0; attempt < 3 && !fetched; ++attempt) {
        Drop(name);
        HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_TRUE(IsValidHandle(file));
        Platform::WillRead(file, 4096, ~std::uint64_t{0});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(fetched = InMemory(name, size - 1)) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        CloseHandle(file);
    }
    EXPECT_TRUE(fetched);
}
