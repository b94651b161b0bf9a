// Speed of the sieved piece walk against the plain one on real log files, in
// memory and read from the bottom with positioned reads into a reused buffer, and of
// the searches for many strings by their number.
//   sieve_bench LOG... [--benchmark_...]
// The strings are those that bench/run looks for and never finds; the many strings are
// random lowercase words of 5 to 20 letters, as bench/run's.

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "tool/search/Fingerprints.h"
#include "tool/search/LineEnds.h"
#include "tool/search/PackedSearch.h"
#include "tool/search/ScanDispatch.h"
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

// The log, read once while its benchmarks run.
const std::string& Loaded(const std::string& name) {
    static std::string text;
    static std::string loaded;
    if (loaded != name) {
        text = ReadWhole(name.c_str());
        loaded = name;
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
    const std::string& text = Loaded(name);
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

std::vector<std::string> Words(std::size_t count) {
    std::mt19937 random(24);
    std::vector<std::string> words(count);
    for (std::string& word : words)
        for (std::size_t length = 5 + random() % 16; word.size() < length;)
            word += static_cast<char>('a' + random() % 26);
    return words;
}

// Each search of the many strings over pieces of 256 KiB, bottom first, finding none: one scan
// (up to eight strings), the packed search, the fingerprints with the line ends counted after
// them, and the sieve as it chooses. UTF-16LE logs (named *.utf16) are searched for the words'
// UTF-16 forms.
enum class Search { Scan, Packed, Fingerprints, Sieve };

void ManyStrings(benchmark::State& state, const std::string& name, Search search,
                 std::size_t sets) {
    const std::string& text = Loaded(name);
    const bool utf16 = name.size() > 6 && name.compare(name.size() - 6, 6, ".utf16") == 0;
    const std::size_t unit = utf16 ? 2 : 1;
    const std::vector<std::string> words = Words(static_cast<std::size_t>(state.range(0)));
    std::vector<std::string> forms;
    for (const std::string& word : words) {
        std::string form;
        for (const char c : word)
            form += utf16 ? std::string{c, '\0'} : std::string{c};
        forms.push_back(form);
    }
    std::vector<SieveString> strings;
    for (const std::string& form : forms)
        strings.push_back(SieveString{form.data(), form.size()});
    const PackedSearch packed(strings, unit, StringSieve::Vectors::Best, sets);
    const Fingerprints fingerprints(strings, unit);
    const SieveScans& scans = ScansFor(VectorWidth::Best, unit);
    const StringSieve sieve8(words, {});
    const auto sieve = utf16 ? sieve8.ForUtf16Le() : nullptr;
    const StringSieve& chosen = utf16 ? *sieve : sieve8;
    constexpr std::size_t kPiece = 256 * KiB;
    const std::size_t start = utf16 ? 2 : 0; // past the byte order mark
    std::size_t lineEnds = 0;
    for (auto _ : state) {
        lineEnds = 0;
        for (std::size_t end = text.size() - (text.size() - start) % unit; end > start;) {
            const std::size_t begin = end - start > kPiece ? end - kPiece : start;
            const char* piece = text.data() + begin;
            const std::size_t size = end - begin;
            std::size_t ends = 0;
            const char* found = nullptr;
            switch (search) {
            case Search::Scan:
                found = scans.findLast(piece, 0, size, size, strings.data(), strings.size(), ends);
                break;
            case Search::Packed:
                found = packed.FindLast(piece, 0, size, size, ends);
                break;
            case Search::Fingerprints:
                found = fingerprints.FindLast(piece, 0, size, size);
                ends = CountLineEnds(piece, piece + size, unit);
                break;
            case Search::Sieve:
                found = chosen.FindLast(piece, size, &ends);
            }
            if (found != nullptr) {
                state.SkipWithError("a word was found");
                return;
            }
            lineEnds += ends;
            end = begin;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["lines"] = static_cast<double>(lineEnds);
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
    for (const std::string& log : logs) {
        const std::string base = log.substr(log.rfind('/') + 1);
        const std::pair<Search, std::string> searches[] = {
            {Search::Packed, "packed"},   {Search::Packed, "packed-1"},
            {Search::Packed, "packed-2"}, {Search::Packed, "packed-3"},
            {Search::Packed, "packed-4"}, {Search::Fingerprints, "fingerprints"},
            {Search::Sieve, "sieve"},     {Search::Scan, "scan"}};
        for (const auto& [search, label] : searches) {
            // packed-N has N sets of buckets, and is measured where it may be chosen; packed
            // chooses them.
            const std::size_t sets =
                label.rfind("packed-", 0) == 0 ? std::stoul(label.substr(7)) : 0;
            auto* bench = benchmark::RegisterBenchmark(("strings-" + label + "/" + base).c_str(),
                                                       ManyStrings, log, search, sets);
            // Up to eight strings, one scan against the packed search with one set; from nine,
            // the packed search's sets against the fingerprints.
            const bool few = search == Search::Scan || sets == 1;
            for (const int count : {2, 3, 4, 5, 6, 7, 8, 9, 16, 24, 32, 40, 48, 64, 80, 96, 128,
                                    160, 200, 256, 320, 400, 512, 1000, 5000})
                if (count <= 8 ? few : search != Search::Scan && (sets == 0 || count <= 512))
                    bench->Arg(count);
            bench->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
}
