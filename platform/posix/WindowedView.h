#pragma once
// Read-only views of files that hold only a small window of the file in memory.
//
// Every 4 KiB page that a plain file mapping touches for the first time costs
// a fault, and under some hypervisors a costly exit: walking a log of a few
// gigabytes through a plain mapping costs more in faults than in reading. A
// windowed view reserves the address range and fills it on demand, two
// mebibytes at a time, with ordinary reads into a few reused blocks; the reader
// sees the file's bytes at their addresses as with a plain mapping.
//
// Bytes that are no longer in the file when their block is read (the file was
// truncated underneath the view) read as zeros, with a line feed ending every
// mebibyte of the view, so a line-by-line reader meets short empty-looking
// lines and never a signal.

#include <cstddef>
#include <cstdint>

namespace Platform {

// Maps `length` bytes of the file from `offset`; null with errno set on failure.
// The view keeps its own descriptor for the file.
void* MapWindowedView(int fd, std::uint64_t offset, std::size_t length);
bool IsWindowedView(const void* base);
bool UnmapWindowedView(const void* base);

} // namespace Platform
