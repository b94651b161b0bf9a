/*
 * Tests the scope guards. Tracked records its name in the shared released list when it is
 * destroyed, and the Sentries fixture empties that list before each of its tests. The file, handle
 * and heap tests instead check from outside whether the resource still exists.
 */
#include "base/Sentry.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/FileText.h"
#include "tests/support/LargeBlockWatch.h"
#include "tests/support/TempDir.h"
#include "windows/HandleSentry.h"
#include "platform/Mutex.h"

namespace {

// Names of destroyed Tracked objects in destruction order; only Sentries fixture tests rely on it.
std::vector<std::string> released;

struct Tracked {
    explicit Tracked(std::string name) : name(std::move(name)) {}
    ~Tracked() { released.push_back(name); }
    std::string name;
};

} // namespace

class Sentries : public ::testing::Test {
  protected:
    void SetUp() override { released.clear(); }
};

TEST_F(Sentries, ArmedGuardsReleaseInReverseOrder) {
    {
        MemorySentry<Tracked> first(new Tracked("first"));
        MemorySentry<Tracked> second(new Tracked("second"));
        MemorySentry<Tracked> none(nullptr);
    }
    // Locals are destroyed in reverse order, so second is freed before first; the null guard adds
    // nothing because MemorySentry::Free returns early on null.
    EXPECT_EQ(released, (std::vector<std::string>{"second", "first"}));
}

TEST_F(Sentries, DisarmedOrDetachedGuardsKeepTheResource) {
    auto* kept = new Tracked("kept");
    auto* detached = new Tracked("detached");
    {
        MemorySentry<Tracked> disarmed(kept);
        // AutoRelease returns a reference, so assigning false disarms the guard and ReleaseIfArmed
        // then skips Release.
        disarmed.AutoRelease() = false;
        MemorySentry<Tracked> cleared(detached);
        // Detach stores a null pointer, so the later release passes null to Free and nothing is
        // deleted.
        cleared.Detach();
    }
    EXPECT_TRUE(released.empty());
    // Neither guard freed its object, so the test deletes both itself.
    delete kept;
    delete detached;
}

TEST_F(Sentries, ReleaseHappensOnce) {
    {
        MemorySentry<Tracked> guard(new Tracked("once"));
        // Release frees now and stores null, so the destructor's Release hands Free a null pointer
        // and the object is not deleted twice.
        guard.Release();
        EXPECT_EQ(guard.Resource(), nullptr);
    }
    EXPECT_EQ(released, std::vector<std::string>{"once"});
}

TEST_F(Sentries, CustomDeleterIsUsed) {
    // Static so that the lambda can count calls without capturing, which lets it convert to the
    // Deleter function pointer.
    static int deleted = 0;
    {
        MemorySentry<Tracked> guard(new Tracked("custom"), true, [](Tracked* t) {
            ++deleted;
            delete t;
        });
    }
    EXPECT_EQ(deleted, 1);
}

// A file's buffered bytes reach it when it is closed: what the file holds tells whether the
// guard closed it.
TEST(CloseFileSentry, ClosesUnlessClearedByHand) {
    TempDir dir;
    const std::string name = dir.Name("guarded.txt");
    {
        CloseFileSentry guard(std::fopen(name.c_str(), "wb"));
        ASSERT_NE(guard.File(), nullptr);
        std::fputs("closed by the guard", guard.File());
    }
    EXPECT_EQ(ReadFile(name), "closed by the guard");
    {
        CloseFileSentry guard(std::fopen(name.c_str(), "wb"));
        ASSERT_NE(guard.File(), nullptr);
        std::FILE* own = guard.File();
        guard.File() = nullptr; // closed by hand: the guard must not close again
        std::fputs("closed by hand", own);
        std::fclose(own);
    }
    EXPECT_EQ(ReadFile(name), "closed by hand");
}

TEST(HandleSentry, ClosesALiveHandleOnly) {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    {
        Windows::HandleSentry guard(mutex);
        EXPECT_TRUE(IsValidHandle(guard.Resource()));
    }
    // The handle must no longer be valid once the guard's scope ends, showing that the guard
    // closed it.
    EXPECT_FALSE(IsValidHandle(mutex));
    Windows::HandleSentry made(reinterpret_cast<HANDLE>(0x1234));
    // CloseNow on a handle value not obtained from CreateMutexA must still leave the guard holding
    // null.
    made.CloseNow();
    EXPECT_EQ(made.Resource(), nullptr);
}

// The flag does not matter: every user passes true, and the guard frees either way.
TEST(MallocSentry, FreesABlockStoredAfterConstruction) {
    // Both flag values are tried because MallocSentry's destructor calls Release without checking
    // autoRelease.
    for (const bool autoRelease : {true, false}) {
        LargeBlockWatch watch;
        {
            MallocSentry guard(nullptr, autoRelease);
            // Block() returns a reference, so a block stored after construction is still the one
            // the guard frees.
            guard.Block() = std::malloc(kLargeBlock);
            ASSERT_NE(guard.Block(), nullptr);
            watch.Watch(guard.Block());
            ASSERT_TRUE(watch.Held()) << "the allocator shows no block to watch";
        }
        EXPECT_FALSE(watch.Held()) << "left behind with autoRelease " << autoRelease;
    }
}

TEST(MallocSentry, ReleaseFreesAtOnceAndOnce) {
    LargeBlockWatch watch;
    MallocSentry guard(std::malloc(kLargeBlock));
    ASSERT_NE(guard.Block(), nullptr);
    watch.Watch(guard.Block());
    ASSERT_TRUE(watch.Held());
    // Release frees and nulls the block, so the destructor's later Release passes null to
    // std::free, which does nothing.
    guard.Release();
    EXPECT_FALSE(watch.Held());
    EXPECT_EQ(guard.Block(), nullptr);
}
