#include "tool/walk/BlockReadHints.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/LineWalk.h"
#include "tool/walk/BlockWalk.h"

namespace {

// The reads of both threads and the hints, in the order they came.
struct Event {
    enum Kind { Walk, Ahead, Hint } kind;
    std::uint64_t offset;
    std::uint64_t size;
};

struct Recorder {
    std::mutex mutex;
    std::vector<Event> events;
    void Add(Event::Kind kind, std::uint64_t offset, std::uint64_t size) {
        const std::lock_guard<std::mutex> lock(mutex);
        events.push_back({kind, offset, size});
    }
};

std::string Lines(std::size_t size, const std::string& bottom) {
    std::string text;
    for (int n = 0; text.size() + bottom.size() < size; ++n)
        text += "line " + std::to_string(n) + "\n";
    return text.substr(0, size - bottom.size()) + bottom;
}

struct Case {
    std::size_t size;
    BlockSizes blocks;
    std::uint64_t from, window, step;
    bool twoThreads;
};

// Walks `text` for "Fatal", recording its reads and hints.
int Walk(const std::string& text, const Case& c, Recorder& recorder) {
    const BlockReader memory = MemoryReader(text.data(), text.size());
    const auto reader = [&](Event::Kind kind) -> BlockReader {
        return [&, kind](std::uint64_t offset, char* bytes, std::size_t wanted) {
            recorder.Add(kind, offset, wanted);
            return memory(offset, bytes, wanted);
        };
    };
    ReadAhead ahead{c.twoThreads ? reader(Event::Ahead) : BlockReader{}, c.from};
    ahead.willRead = [&](std::uint64_t offset, std::uint64_t size) {
        recorder.Add(Event::Hint, offset, size);
    };
    ahead.window = c.window;
    ahead.step = c.step;
    const StringSieve sieve({"Fatal"}, {});
    LineSignal signal;
    signal.connect([](const std::string* line, long long) {
        return line->find("Fatal") != std::string::npos ? 1 : 0;
    });
    long long counter = 0;
    return WalkBlocksFromBottom(reader(Event::Walk), text.size(), signal, counter, c.blocks, &sieve,
                                &ahead);
}

const Case kCases[] = {
    {100000, {64, 1024}, 4096, 8192, 1024, false},  // one thread
    {100000, {64, 1024}, 4096, 8192, 1024, true},   // two
    {100001, {16, 256}, 0, 4096, 3000, true},       // steps that do not divide the window
    {50000, {64, 512}, 1000, 4096, 8192, true},     // steps larger than the window
    {70000, {64, 4096}, 60000, 16384, 1024, false}, // a text little longer than `from`
};

} // namespace

// Every byte that the walk reads below where it began to tell was told of before it was read,
// by the nearest step first, once only, within the text, and at most a window and a block
// below what the walk has read.
TEST(BlockReadHints, TellOfEachBlockBeforeTheWalkReadsIt) {
    for (const Case& c : kCases) {
        Recorder recorder;
        const std::string text = Lines(c.size, "");
        ASSERT_EQ(Walk(text, c, recorder), 0);
        const std::vector<Event>& events = recorder.events;
        // The first event reads the text's first bytes, which tell how it is read.
        const auto firstHint = std::find_if(events.begin() + 1, events.end(),
                                            [](const Event& e) { return e.kind == Event::Hint; });
        ASSERT_NE(firstHint, events.end()) << c.size;
        const std::uint64_t start = firstHint->offset + firstHint->size;
        EXPECT_LE(start, c.size - c.from) << c.size;
        std::uint64_t told = start, lowestRead = c.size;
        for (auto e = events.begin() + 1; e != events.end(); ++e) {
            if (e->kind != Event::Hint) {
                lowestRead = std::min(lowestRead, e->offset);
                if (e > firstHint && e->offset + e->size <= start) {
                    EXPECT_GE(e->offset, told) << c.size << ": read at " << e->offset;
                }
                continue;
            }
            // Next to what was told before, below it: no byte twice, none above.
            EXPECT_EQ(e->offset + e->size, told) << c.size;
            EXPECT_GT(e->size, 0u);
            EXPECT_LE(e->size, c.step);
            told = e->offset;
            EXPECT_LE(lowestRead - told, c.window + c.step + c.blocks.largest) << c.size;
            // Nor much further below than the walk has gone: it may end soon.
            EXPECT_LE(lowestRead - told,
                      std::max(c.step, c.size - lowestRead) + c.step + c.blocks.largest)
                << c.size;
        }
        EXPECT_EQ(told, 0u) << c.size;
    }
}

// A verdict near the bottom, and a walk of a short text, tell nothing.
TEST(BlockReadHints, TellNothingBeforeTheWalkHasGoneFarEnough) {
    for (const Case& c : kCases) {
        if (c.from < c.blocks.first)
            continue;
        const std::string texts[] = {Lines(c.size, "Fatal\n"), Lines(c.from, "")};
        for (const std::string& text : texts) {
            Recorder recorder;
            Walk(text, c, recorder);
            for (const Event& e : recorder.events)
                EXPECT_NE(e.kind, Event::Hint) << text.size() << " at " << e.offset;
        }
    }
}
