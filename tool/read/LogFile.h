#pragma once
// The log as the scan reads it: opened once, measured and read through that one handle.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/FileRead.h"
#include "windows/HandleSentry.h"

namespace Brix {
class Error;
}

// Whether an open failed because nothing stands at the name, or at a folder of its path.
bool IsMissingFile(const Brix::Error& openFailure);

class LogFile {
  public:
    // Opens the log for reading, sharing it with its writer and its rotator, who may go on
    // writing, renaming or deleting it meanwhile. Throws Brix::Error when it cannot, with the
    // system's error as its code.
    explicit LogFile(const std::string& name);

    // A handle of its own to the same file, so that two threads read it at once: Windows
    // serializes the synchronous reads of one handle. Null when none can be had, or when
    // what it opens is not the same file.
    std::unique_ptr<LogFile> Reopen() const;

    // Which file it is, whatever its name: its volume and its number there; {0, 0} when it
    // cannot be told.
    std::pair<std::uint64_t, std::uint64_t> Identity() const;

    // The size of the open file now; throws Brix::Error when it cannot be told.
    std::uint64_t Size() const;

    // When the file was last written, in seconds since 1970 (UTC); throws Brix::Error when
    // it cannot be told.
    std::int64_t LastWriteTime() const;

    // Reads up to `wanted` bytes at `offset`: fewer only where the file now ends. Throws
    // Brix::Error with the system's reason when the read fails. Safe from two threads.
    std::size_t ReadAt(std::uint64_t offset, char* bytes, std::size_t wanted) const;

    // Tells the system that the `size` bytes at `offset` are read soon. Never fails.
    void WillRead(std::uint64_t offset, std::uint64_t size) const;

  private:
    explicit LogFile(HANDLE file);

    const HANDLE file;
    Windows::HandleSentry guard;
};
