// Speed of the sieved piece walk against the plain one on real log files, in
// memory and read from the bottom with positioned reads into a reused buffer.
//   sieve_bench LOG... [--benchmark_...]
// The strings are those that bench/run looks for and never finds.

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "tool/walk/LineMatch.h"
#include "tool/walk/PieceWalk.h"

namespace {

constexpr std::size_t KiB = 1024;
const std::vector<std::string> kErrors = {"NoSuchError", "Segfault in module"};
const std::vector<std::string> kOks = {"Never started"};

std::string ReadWhole(const char* name) {
    std::string text;
    if (std::FILE* file = std::fopen(name, "rb")) {
        char buffer[1 << 16];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

using PieceWalk =
    std::function<int(const char*, std::size_t, bool, LineSignal&, long long&, std::string&)>;

// Walks the text in pieces of about `piece` bytes, bottom first, each cut at a line end.
long long WalkInPieces(const std::string& text, std::size_t piece, const PieceWalk& walk) {
    LineSignal signal;
    signal.connect(
        sigc::bind(sigc::ptr_fun(&MatchLine), std::cref(kErrors), std::cref(kOks), false));
    long long lines = 0;
    std::string line;
    for (std::size_t end = text.size(); end > 0;) {
        std::size_t start = end > piece ? end - piece : 0;
        while (start > 0 && text[start - 1] != '\n')
            --start;
        walk(text.data() + start, end - start, start == 0, signal, lines, line);
        end = start;
    }
    return lines;
}

void InMemory(benchmark::State& state, const std::string& name, StringSieve::Vectors vectors,
              bool sieved) {
    static std::string text;
    static std::string loaded;
    if (loaded != name) {
        text = ReadWhole(name.c_str());
        loaded = name;
    }
    const StringSieve sieve(kErrors, kOks, vectors);
    long long lines = 0;
    for (auto _ : state)
        lines = WalkInPieces(
            text, static_cast<std::size_t>(state.range(0)),
            [&](const char* piece, std::size_t size, bool isTop, LineSignal& signal,
                long long& counter, std::string& line) {
                return WalkPieceFromBottom(piece, size, isTop, sieved ? &sieve : nullptr, signal,
                                           counter, line);
            });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["lines"] = static_cast<double>(lines);
}

// Reads the file from the bottom in blocks of `block` bytes into one reused buffer;
// the part line at the top of each block goes on with the block above. Lines must
// be shorter than a block.
void Read(benchmark::State& state, const std::string& name, bool walk) {
    const int fd = ::open(name.c_str(), O_RDONLY);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    const auto block = static_cast<std::size_t>(state.range(0));
    std::vector<char> buffer(block + (1 << 20));
    const StringSieve sieve(kErrors, kOks);
    LineSignal signal;
    signal.connect(
        sigc::bind(sigc::ptr_fun(&MatchLine), std::cref(kErrors), std::cref(kOks), false));
    long long lines = 0;
    for (auto _ : state) {
        lines = 0;
        std::string line;
        std::size_t carried = 0; // at the start of the buffer's tail
        for (off_t end = size; end > 0;) {
            const off_t start =
                end > static_cast<off_t>(block) ? end - static_cast<off_t>(block) : 0;
            const auto length = static_cast<std::size_t>(end - start);
            // The carried part sits right after the block just read.
            std::memmove(buffer.data() + length, buffer.data() + buffer.size() - carried, carried);
            if (::pread(fd, buffer.data(), length, start) != static_cast<ssize_t>(length)) {
                state.SkipWithError("read");
                break;
            }
            std::size_t cut = 0;
            if (start > 0) {
                const void* first = std::memchr(buffer.data(), '\n', length);
                cut = first != nullptr ? static_cast<const char*>(first) - buffer.data() + 1 : 0;
            }
            if (walk)
                WalkPieceFromBottom(buffer.data() + cut, length + carried - cut, start == 0, &sieve,
                                    signal, lines, line);
            carried = cut;
            std::memmove(buffer.data() + buffer.size() - carried, buffer.data(), carried);
            end = start;
        }
    }
    ::close(fd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["lines"] = static_cast<double>(lines);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> logs;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--", 2) != 0)
            logs.emplace_back(argv[i]);
    benchmark::Initialize(&argc, argv);
    for (const std::string& log : logs) {
        const std::string base = log.substr(log.rfind('/') + 1);
        benchmark::RegisterBenchmark(("plain/" + base).c_str(), InMemory, log,
                                     StringSieve::Vectors::Best, false)
            ->Arg(256 * KiB)
            ->Unit(benchmark::kMillisecond);
        for (const auto& [vectors, label] : {std::pair{StringSieve::Vectors::None, "none"},
                                             std::pair{StringSieve::Vectors::Sse2, "sse2"},
                                             std::pair{StringSieve::Vectors::Best, "best"}})
            benchmark::RegisterBenchmark(("sieved-" + std::string(label) + "/" + base).c_str(),
                                         InMemory, log, vectors, true)
                ->Arg(256 * KiB)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("pread-only/" + base).c_str(), Read, log, false)
            ->Arg(64 * KiB)
            ->Arg(256 * KiB)
            ->Arg(1024 * KiB)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("pread-sieved/" + base).c_str(), Read, log, true)
            ->Arg(64 * KiB)
            ->Arg(256 * KiB)
            ->Arg(1024 * KiB)
            ->Arg(4096 * KiB)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
}
