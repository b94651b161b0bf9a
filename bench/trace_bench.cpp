// What a trace message costs: with no log file, the formatting and two tests
// in the sink and no lock; with one, records per second from one and from
// eight threads (records that arrive while another is written are dropped,
// so "records" counts what reached the file and "calls" what was traced).

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Common/LogTrace.h"
#include "base/Diagnostics.h"

namespace {

#define MESSAGE "FileExists: Error accessing [%s] - [%s]\n", "C:\\logs\\app.log", "Access denied"

// The formatting that every TRACE does, into the same zeroed buffer.
void FormatOnly(benchmark::State& state) {
    for (auto _ : state) {
        char buffer[4096] = {};
        std::snprintf(buffer, sizeof buffer, MESSAGE);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations());
}

void TraceWithoutFile(benchmark::State& state) {
    for (auto _ : state)
        TRACE(MESSAGE);
    state.SetItemsProcessed(state.iterations());
}

// The sink alone: two tests and out.
void WriteWithoutFile(benchmark::State& state) {
    for (auto _ : state)
        LogTrace::Write("FileExists: Error accessing [x] - [y]\n", -1);
    state.SetItemsProcessed(state.iterations());
}

std::string LogName() {
    return (std::filesystem::temp_directory_path() / "quillory-trace-bench.log").string();
}

long CountLines(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
}

void TraceToFile(benchmark::State& state) {
    const std::string name = LogName();
    if (state.thread_index() == 0) {
        std::ofstream(name, std::ios::trunc).close();
        // No limit: every record stays in the file to be counted.
        LogTrace::StartLoggingIfNecessary(name.c_str(), 0);
    }
    int i = 0;
    for (auto _ : state)
        TRACE("TraceToFile: record [%d]\n", ++i);
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        LogTrace::SetLogFileName("");
        const long banner = 2;
        state.counters["records"] = benchmark::Counter(
            static_cast<double>(CountLines(name) - banner), benchmark::Counter::kIsRate);
        std::filesystem::remove(name);
    }
}

} // namespace

BENCHMARK(FormatOnly);
BENCHMARK(TraceWithoutFile)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(WriteWithoutFile)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(TraceToFile)->Threads(1)->Threads(8)->UseRealTime();

BENCHMARK_MAIN();
