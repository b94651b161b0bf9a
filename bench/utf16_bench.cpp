// Speed and memory of UTF-16LE logs: the conversion alone, a verdict on the last line
// of logs of growing size, and a walk to the top, with the most heap held at once.

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <new>
#include <string>

#include "base/Sentry.h"
#include "platform/CodePages.h"
#include "tests/support/LineWalk.h"
#include "windows/UnicodeUtils.h"

// Every allocation of the program is counted, so that a benchmark can tell the most
// heap that the code under test held at once.
namespace {
// Bytes currently held through the replaced operators, counted by malloc_usable_size so that an
// allocation and its release add and subtract the same amount.
std::atomic<std::size_t> liveBytes{0};
// Highest value liveBytes has reached; Walk resets it to the live count before each walk, so the
// difference read afterwards is the growth during that walk.
std::atomic<std::size_t> peakBytes{0};

// A zero-byte request still asks malloc for one byte, so each call returns a distinct non-null
// block, and a failed malloc throws as operator new must.
void* Allocate(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    // The atomic += yields the new total, which is then raised into peakBytes.
    const std::size_t live = liveBytes += malloc_usable_size(block);
    std::size_t peak = peakBytes.load();
    // compare_exchange_weak reloads peak on failure, so the loop ends when this thread stores its
    // total or when another thread has already stored one at least as high.
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return block;
}

void Deallocate(void* block) {
    if (block == nullptr)
        return;
    liveBytes -= malloc_usable_size(block);
    std::free(block);
}
} // namespace

// Every new and delete in the program, including those inside the code under test, passes through
// Allocate and Deallocate.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* block) noexcept {
    Deallocate(block);
}
void operator delete[](void* block) noexcept {
    Deallocate(block);
}
// The sized forms ignore the size given, because the count uses the usable size, which can be
// larger than what was asked for.
void operator delete(void* block, std::size_t) noexcept {
    Deallocate(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    Deallocate(block);
}

namespace {

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * KiB;
constexpr std::size_t GiB = 1024 * MiB;

const char16_t* const kLines[] = {
    u"2026-12-13 00:12:44.871 INFO  [http] GET /orders/81422 200 12ms\n",
    u"2026-12-13 00:12:45.002 INFO  [db] Pool usage 11/16, waiting 0\n",
    u"2026-12-13 00:12:45.120 WARN  [http] Slow request /orders/search 950ms\n",
};
const char16_t* const kMixedLines[] = {
    u"2026-12-13 00:12:44.871 INFO  [pay] \u00dcberweisung f\u00fcr M\u00fcller: 12,50 \u20AC\n",
    u"2026-12-13 00:12:45.002 INFO  [pay] Re\u00e7u de Fran\u00e7ois, ref. 81422\n",
    u"2026-12-13 00:12:45.120 INFO  [chat] \U0001F600 from user 77\n",
};
const char16_t* const kCyrillicLines[] = {
    u"\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440! \u0417\u0430\u043a\u0430\u0437 "
    u"\u043f\u0440\u0438\u043d\u044f\u0442.\n",
};

// Appends the lines in turn until at least `units` code units are held, then cuts to exactly
// `units`, so the last line may be partial.
template <std::size_t N>
std::u16string Repeat(const char16_t* const (&lines)[N], std::size_t units) {
    std::u16string text;
    text.reserve(units + 256);
    for (std::size_t i = 0; text.size() < units; ++i)
        text += lines[i % N];
    text.resize(units);
    return text;
}

// Builds each (kind, units) text once and keeps it for the rest of the run: kind 0 is kLines, 1
// kMixedLines and any other value kCyrillicLines.
const std::u16string& Text(int kind, std::size_t units) {
    static std::map<std::pair<int, std::size_t>, std::u16string> cache;
    std::u16string& text = cache[{kind, units}];
    if (text.empty())
        text = kind == 0   ? Repeat(kLines, units)
               : kind == 1 ? Repeat(kMixedLines, units)
                           : Repeat(kCyrillicLines, units);
    return text;
}

// Indexed by state.range(0), so the registered kinds must stay within 0 to 2.
const char* const kKindNames[] = {"ascii", "mixed", "cyrillic"};

// The converting pass alone, into a buffer that is large enough.
void BM_WideCharToMultiByte(benchmark::State& state) {
    const std::u16string& text = Text(static_cast<int>(state.range(0)), state.range(1));
    // Each UTF-16 unit becomes at most three UTF-8 bytes (a surrogate pair, two units, becomes
    // four), so three bytes per unit fits the whole conversion.
    std::string out(text.size() * 3, '\0');
    for (auto _ : state) {
        const int written =
            WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                static_cast<int>(out.size()), nullptr, nullptr);
        benchmark::DoNotOptimize(written);
    }
    // Throughput is counted on the input side, two bytes per unit.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
    state.SetLabel(kKindNames[state.range(0)]);
}

// The sizing pass alone.
void BM_WideCharToMultiByteSizing(benchmark::State& state) {
    const std::u16string& text = Text(static_cast<int>(state.range(0)), state.range(1));
    for (auto _ : state) {
        // With a null output buffer and zero size the call only returns the length the conversion
        // would need.
        const int needed = WideCharToMultiByte(
            CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(needed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
    state.SetLabel(kKindNames[state.range(0)]);
}

// What the walk does per piece: sizing pass, allocation and converting pass.
void BM_UnicodeToMBStr(benchmark::State& state) {
    const std::u16string& text = Text(static_cast<int>(state.range(0)), state.range(1));
    for (auto _ : state) {
        // Declared inside the loop so each iteration starts from a fresh sentry and the allocation
        // is measured along with both passes.
        ArrayMemorySentry<char> bytes;
        int length = 0;
        UnicodeToMBStr(CP_UTF8, &bytes.Resource(), &length, text.data(),
                       static_cast<int>(text.size()));
        benchmark::DoNotOptimize(bytes.Resource());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
    state.SetLabel(kKindNames[state.range(0)]);
}

// A log file's bytes: the mark, `bytes` of log lines, one long line of `longLine`
// units near the top, the deciding line at the bottom (or at the top).
const std::u16string& LogFile(std::size_t bytes, std::size_t longLine, bool decideAtTop) {
    static std::map<std::tuple<std::size_t, std::size_t, bool>, std::u16string> cache;
    std::u16string& file = cache[{bytes, longLine, decideAtTop}];
    if (!file.empty())
        return file;
    // The first unit is U+FEFF, the byte order mark.
    file.assign(1, u'\uFEFF');
    if (decideAtTop)
        file += u"Fatal: the deciding line\n";
    if (longLine > 0)
        file.append(longLine, u'x').append(1, u'\n');
    const std::u16string bottom = decideAtTop ? u"" : u"Fatal: the deciding line\n";
    // Filler brings the total to bytes / 2 units. With 1024 bytes and the deciding line at the
    // bottom: 512 units, less 1 for the mark and 25 for the deciding line, leaves 486 units of
    // kMixedLines. When the fixed lines already reach the target, no filler is added and the file
    // is longer than asked.
    const std::size_t units = bytes / 2;
    if (units > file.size() + bottom.size())
        file += Repeat(kMixedLines, units - file.size() - bottom.size());
    file += bottom;
    return file;
}

// Gives 1 for a line containing "Fatal" and 0 otherwise; the second argument is not used.
int Decide(const std::string* line, long long) {
    return line->find("Fatal") != std::string::npos;
}

void Walk(benchmark::State& state, const std::u16string& file) {
    LineSignal signal;
    signal.connect(sigc::ptr_fun(&Decide));
    std::size_t mostHeap = 0;
    for (auto _ : state) {
        // Resetting the peak to the live count means the reading after the walk is the heap the
        // walk added at its highest, not what earlier benchmarks left behind.
        const std::size_t before = liveBytes.load();
        peakBytes = before;
        long long lines = 0;
        const int result = WalkLinesFromBottom(reinterpret_cast<const char*>(file.data()),
                                               file.size() * 2, signal, lines);
        // Only 1, the value Decide gives for the deciding line, counts as a verdict.
        if (result != 1)
            state.SkipWithError("no verdict");
        // The largest growth across all iterations is reported, not an average.
        mostHeap = std::max(mostHeap, peakBytes.load() - before);
    }
    state.counters["peak_heap_KiB"] = static_cast<double>(mostHeap) / KiB;
    state.counters["log_MiB"] = static_cast<double>(file.size() * 2) / MiB;
}

void BM_VerdictOnLastLine(benchmark::State& state) {
    Walk(state, LogFile(state.range(0), 0, false));
}

// The walk up to the top line: converts the whole log, piece by piece.
void BM_VerdictOnTopLine(benchmark::State& state) {
    // range(1) is the long line's length in units; 16 MiB units is 32 MiB of bytes the walk must
    // cross.
    const std::u16string& file = LogFile(state.range(0), state.range(1), true);
    Walk(state, file);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size() * 2));
}

} // namespace

// Three kinds by two sizes gives six runs; 32 MiB units is 64 MiB of UTF-16 input.
BENCHMARK(BM_WideCharToMultiByte)
    ->ArgsProduct({{0, 1, 2}, {64 * KiB, 32 * MiB}})
    ->ArgNames({"kind", "units"});
BENCHMARK(BM_WideCharToMultiByteSizing)
    ->ArgsProduct({{0, 1, 2}, {64 * KiB, 32 * MiB}})
    ->ArgNames({"kind", "units"});
BENCHMARK(BM_UnicodeToMBStr)
    ->ArgsProduct({{0, 1, 2}, {64 * KiB, 32 * MiB}})
    ->ArgNames({"kind", "units"});
// Sizes are file bytes given straight to LogFile, each built once and then reused from its cache.
BENCHMARK(BM_VerdictOnLastLine)->Arg(KiB)->Arg(MiB)->Arg(GiB)->ArgName("bytes");
BENCHMARK(BM_VerdictOnTopLine)
    ->Args({64 * MiB, 0})
    ->Args({GiB, 0})
    ->Args({GiB, 16 * MiB})
    ->ArgNames({"bytes", "long_line_units"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
