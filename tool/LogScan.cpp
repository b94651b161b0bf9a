#include "tool/LogScan.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <new>

#include "base/Error.h"
#include "platform/LastError.h"
#include "tool/BlockWalk.h"
#include "tool/LineMatch.h"
#include "tool/LogFile.h"
#include "windows/WindowsUtils2.h"

namespace {

[[noreturn]] void ThrowOutOfMemory() {
    throw Brix::Error("Unable to open/read the file: " +
                          Windows::GetSystemErrorText(ERROR_NOT_ENOUGH_MEMORY, true),
                      false, 0, 0);
}

} // namespace

int WalkLogFromBottom(const std::string& fileName, const StringSieve& sieve, LineSignal& signal,
                      long long& lineCounter, bool& empty) {
    lineCounter = 0;
    const LogFile log(fileName);
    const std::uint64_t size = log.Size();
    empty = size == 0;
    if (empty)
        return 0;
    try {
        const auto readerOf = [](const LogFile& file) {
            return [&file](std::uint64_t offset, char* bytes, std::size_t wanted) {
                return file.ReadAt(offset, bytes, wanted);
            };
        };
        // A walk without a second handle reads on one thread.
        const std::unique_ptr<LogFile> second = log.Reopen();
        ReadAhead readAhead;
        if (second)
            readAhead.read = readerOf(*second);
        // Only the bytes measured are walked: lines appended since belong to the next check.
        return WalkBlocksFromBottom(readerOf(log), size, signal, lineCounter, BlockSizes{}, &sieve,
                                    second ? &readAhead : nullptr);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
}

int ScanLogFromBottom(const std::string& fileName, const std::vector<std::string>& errorStrings,
                      const std::vector<std::string>& okStrings, bool verbose) {
    LineSignal signal;
    signal.connect(sigc::bind(sigc::ptr_fun(&MatchLine), std::cref(errorStrings),
                              std::cref(okStrings), verbose));
    long long lineCounter = 0;
    bool empty = false;
    int result = 0;
    try {
        // Lines that hold none of the strings are counted without going to the matcher.
        const StringSieve sieve(errorStrings, okStrings);
        result = WalkLogFromBottom(fileName, sieve, signal, lineCounter, empty);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    if (empty) {
        if (verbose)
            std::printf("File \"%s\" is empty.\n\n", fileName.c_str());
        return 0;
    }
    if (verbose)
        std::printf("Processed %lld lines from the bottom of the file.\n", lineCounter);
    return result;
}
