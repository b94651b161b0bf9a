/*
 * Checks the read-only file views: mapping and its refusals, reads of files cut short that give
 * zeros and mark the view damaged, reads from several threads and a forked child, and the signal
 * handling around views. The MappedFile fixture maps a file of random bytes and releases it at
 * tear-down. Helpers read and set signal dispositions, to show that the bus-error guard is in
 * place only while a view lives and that other faults still kill the program or reach its own
 * handler.
 */
#include "platform/FileMapping.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/Handles.h"
#include "platform/LastError.h"
#include "tests/support/TempDir.h"

namespace {

HANDLE OpenForReading(const std::string& name) {
    return CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A mapped view of a file of random bytes, released at the end of the test.
class MappedFile : public ::testing::Test {
  protected:
    void Map(std::size_t size) {
        // A fixed seed gives the same bytes each run, and random bytes are mostly nonzero, so
        // zeros that replace them stand out.
        std::mt19937 random(99);
        content.resize(size);
        for (char& c : content)
            c = static_cast<char>(random());
        name = dir.WriteFile("data", content);
        file = OpenForReading(name);
        mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        ASSERT_NE(mapping, nullptr);
        // A size of 0 maps the whole file.
        view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
        ASSERT_NE(view, nullptr);
    }
    void Unmap() {
        if (view != nullptr)
            UnmapViewOfFile(view);
        // Nulled so that TearDown after an explicit Unmap does not unmap the same view again.
        view = nullptr;
        CloseHandle(mapping);
        CloseHandle(file);
    }
    void TearDown() override { Unmap(); }
    bool ShowsTheFile() const { return std::string(view, content.size()) == content; }

    TempDir dir;
    std::string content;
    std::string name;
    HANDLE file = nullptr;
    HANDLE mapping = nullptr;
    const char* view = nullptr;
};

// A null new action reads the disposition without changing it.
struct sigaction Handler(int signal) {
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    return current;
}

void SetHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    ::sigaction(signal, &action, nullptr);
}

// An exit code of 42 shows that this handler, not the default action, ran.
void ExitWith42(int) {
    ::_exit(42);
}

// A dereference of a member through a null pointer, which no sanitizer stops first.
void WriteNearNull() {
    // volatile keeps the compiler from dropping or folding the store, so a real fault happens at
    // address 16.
    volatile std::uintptr_t address = 16;
    *reinterpret_cast<volatile char*>(address) = 1;
}

} // namespace

TEST(FileMapping, MapsAndReadsAFile) {
    TempDir dir;
    const std::string content = "line one\nline two\n";
    HANDLE file = OpenForReading(dir.WriteFile("f", content));
    ASSERT_TRUE(IsValidHandle(file));
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(view), content.size()), content);
    EXPECT_FALSE(Platform::IsViewDamaged(view));
    // A size of 0 flushes the whole view.
    EXPECT_TRUE(FlushViewOfFile(view, 0));
    EXPECT_TRUE(UnmapViewOfFile(view));
    // A second unmap of the same address fails.
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(IsValidHandle(file));
    // Closing a handle that is already closed fails with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(FileMapping, RefusesWhatDoesNotFitTheFile) {
    TempDir dir;
    HANDLE empty = OpenForReading(dir.WriteFile("empty", ""));
    // An empty file cannot be mapped at all.
    EXPECT_EQ(CreateFileMappingA(empty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    CloseHandle(empty);

    HANDLE file = OpenForReading(dir.WriteFile("f", "12345"));
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    // A view of 6 bytes is refused on a 5-byte file.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 6), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    EXPECT_EQ(MapViewOfFile(file, FILE_MAP_READ, 0, 0, 0), nullptr) << "a file is not a mapping";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(
        CreateFileMappingA(reinterpret_cast<HANDLE>(0x10), nullptr, PAGE_READONLY, 0, 0, nullptr),
        nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(mapping);
    CloseHandle(file);
}

TEST_F(MappedFile, AFileCutShortReadsAsZerosPastTheCutAndMarksTheView) {
    // The check past the cut starts at 8192, a page boundary for 4 KiB and 8 KiB pages, and leaves
    // the rest of the page that holds the cut unchecked.
    Map(3 << 20);
    const std::size_t cut = 5000;
    ASSERT_EQ(::truncate(name.c_str(), static_cast<off_t>(cut)), 0);
    EXPECT_EQ(std::string(view, cut), content.substr(0, cut));
    EXPECT_EQ(std::string(view + 8192, content.size() - 8192),
              std::string(content.size() - 8192, '\0'));
    EXPECT_TRUE(Platform::IsViewDamaged(view));
}

TEST_F(MappedFile, AFileCutToNothingIsReadWithoutASignal) {
    Map(1 << 20);
    ASSERT_EQ(::truncate(name.c_str(), 0), 0);
    // Even the first page has left the file, so the whole view reads as zeros.
    EXPECT_EQ(std::string(view, content.size()), std::string(content.size(), '\0'));
    EXPECT_TRUE(Platform::IsViewDamaged(view));
}

TEST_F(MappedFile, ThreeThreadsReadOneView) {
    Map(8 << 20);
    std::vector<std::thread> readers;
    bool same[3] = {};
    for (bool& result : same)
        readers.emplace_back([this, &result] { result = ShowsTheFile(); });
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_TRUE(same[0] && same[1] && same[2]);
}

TEST_F(MappedFile, AForkedChildReadsItsParentsView) {
    Map(4 << 20);
    EXPECT_EQ(view[100], content[100]) << "the parent has read the view before the fork";
    // The child only reads and leaves with _exit, reporting through its exit status whether it saw
    // the file.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(ShowsTheFile() ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(MappedFile, OtherFaultsTakeTheirNormalCourse) {
    Map(1 << 16);
    // The program's own handlers: the defaults here, so that a sanitizer's stay out of it.
    const auto defaults = [] {
        SetHandler(SIGSEGV, SIG_DFL);
        SetHandler(SIGBUS, SIG_DFL);
    };
    // Each death test runs its statement in a child process, so resetting the dispositions there
    // touches only that child.
    EXPECT_EXIT((defaults(), ::raise(SIGSEGV)), ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EXIT((defaults(), ::raise(SIGBUS)), ::testing::KilledBySignal(SIGBUS), "");
    // A real fault at a low address, not only a raised signal, must still kill with SIGSEGV while
    // a view exists.
    EXPECT_EXIT((defaults(), WriteNearNull()), ::testing::KilledBySignal(SIGSEGV), "");
    // A handler the program had before the view gets the bus errors that are not the view's.
    Unmap();
    // The handler is set before Map, so the guard that Map installs finds it and passes on a
    // SIGBUS that comes from raise rather than from a read of the view.
    EXPECT_EXIT(
        {
            SetHandler(SIGBUS, ExitWith42);
            Map(1 << 16);
            ::raise(SIGBUS);
        },
        ::testing::ExitedWithCode(42), "");
}

TEST(FileMapping, TheProgramsOwnHandlersAreBackOnceTheLastViewIsGone) {
    TempDir dir;
    HANDLE file = OpenForReading(dir.WriteFile("f", "bytes"));
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    const struct sigaction segvBefore = Handler(SIGSEGV);
    const struct sigaction busBefore = Handler(SIGBUS);
    const void* first = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    const void* second = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    // The first view installs a bus-error guard and leaves SIGSEGV alone.
    EXPECT_NE(Handler(SIGBUS).sa_sigaction, busBefore.sa_sigaction) << "the guard is in place";
    EXPECT_EQ(Handler(SIGSEGV).sa_sigaction, segvBefore.sa_sigaction) << "no other handler";
    // The guard stays while any view is live and goes with the last one, bringing back the earlier
    // disposition.
    UnmapViewOfFile(first);
    EXPECT_NE(Handler(SIGBUS).sa_sigaction, busBefore.sa_sigaction) << "a view is still live";
    UnmapViewOfFile(second);
    EXPECT_EQ(Handler(SIGBUS).sa_sigaction, busBefore.sa_sigaction);
    EXPECT_EQ(Handler(SIGSEGV).sa_sigaction, segvBefore.sa_sigaction);
    CloseHandle(mapping);
    CloseHandle(file);
}

// Threads fault on views of files cut short and unmap them, while another maps and unmaps
// memory of its own, which the system may place where a view just was: a page of zeros
// lands only on a view that is still live, never on that memory.
TEST(FileMapping, PagesOfZerosLandOnlyOnLiveViews) {
    TempDir dir;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t size = 4 * page;
    std::atomic<bool> done{false};
    std::atomic<long> spoiled{0};
    // The owner keeps mapping anonymous memory, filling it with 'x' and reading it back; any other
    // byte counts as spoiled, which a page of zeros landing after its view was unmapped would
    // cause.
    std::thread owner([&] {
        while (!done) {
            void* memory =
                ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            ASSERT_NE(memory, MAP_FAILED);
            std::memset(memory, 'x', size);
            const auto* bytes = static_cast<const volatile char*>(memory);
            for (std::size_t i = 0; i < size; ++i)
                spoiled += bytes[i] != 'x';
            ::munmap(memory, size);
        }
    });
    std::vector<std::thread> faulting;
    std::atomic<int> unmarked{0};
    for (int thread = 0; thread < 3; ++thread)
        faulting.emplace_back([&, thread] {
            for (int round = 0; round < 200; ++round) {
                // Each round rewrites the thread's own file at four pages, so the cut always
                // leaves pages to fault on.
                const std::string name =
                    dir.WriteFile("cut" + std::to_string(thread), std::string(size, 'y'));
                HANDLE file = OpenForReading(name);
                HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
                const auto* view =
                    static_cast<const volatile char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
                // Any failing step counts: no view, a failed cut, a nonzero byte at offset 5 of
                // the third page, or a view left unmarked.
                if (view == nullptr || ::truncate(name.c_str(), 0) != 0 || view[2 * page + 5] != 0 ||
                    !Platform::IsViewDamaged(const_cast<const char*>(view)))
                    ++unmarked;
                UnmapViewOfFile(const_cast<const char*>(view));
                CloseHandle(mapping);
                CloseHandle(file);
            }
        });
    for (std::thread& thread : faulting)
        thread.join();
    // Set only after every faulting thread has finished, so the owner runs alongside all the
    // rounds.
    done = true;
    owner.join();
    EXPECT_EQ(unmarked, 0);
    EXPECT_EQ(spoiled, 0);
}
