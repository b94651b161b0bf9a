/*
 * Links an open LogFile to the block walk: it measures the log and lends its reads as
 * BlockReaders. When a second handle to the same file can be had, the read-ahead reads through it
 * on another thread, with read hints sent through the first. Running out of memory during the walk
 * surfaces as a Brix::Error.
 */
#include "tool/read/LogFileWalk.h"

#include <memory>
#include <new>

#include "base/Error.h"
#include "platform/LastError.h"
#include "tool/walk/BlockWalk.h"
#include "windows/WindowsUtils2.h"

BlockReader ReaderOf(const LogFile& log) {
    return [&log](std::uint64_t offset, char* bytes, std::size_t wanted) {
        return log.ReadAt(offset, bytes, wanted);
    };
}

void ThrowOutOfMemory() {
    throw Brix::Error("Unable to open/read the file: " +
                          Windows::GetSystemErrorText(ERROR_NOT_ENOUGH_MEMORY, true),
                      false, 0, 0);
}

int WalkLogFromBottom(const LogFile& log, const StringSieve& sieve, const LineDecider& decide,
                      LineSignal& signal, long long& lineCounter, bool& empty, bool utf16) {
    // Zeroed before the size is taken, so a log measured as empty reports no lines walked.
    lineCounter = 0;
    const std::uint64_t size = log.Size();
    empty = size == 0;
    if (empty)
        return 0;
    try {
        // A walk without a second handle reads on one thread.
        const std::unique_ptr<LogFile> second = log.Reopen();
        ReadAhead readAhead;
        if (second)
            readAhead.read = ReaderOf(*second);
        readAhead.willRead = [&log](std::uint64_t offset, std::uint64_t bytes) {
            log.WillRead(offset, bytes);
        };
        // Only the bytes measured are walked: lines appended since belong to the next check.
        return WalkBlocksFromBottom(ReaderOf(log), size, signal, lineCounter, BlockSizes{}, &sieve,
                                    &readAhead, &decide, utf16);
    } catch (const std::bad_alloc&) {
        // ThrowOutOfMemory never returns, so control never falls off the end without a value.
        ThrowOutOfMemory();
    }
}
