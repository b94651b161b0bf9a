#pragma once
// Reads one block of a file ahead of its reader, on a thread of its own, into a
// spare buffer whose pages the reader then moves where it wants them. While the
// reader works through one block, the next one is copied from the page cache
// on another core.
//
// The functions may be called from a fault handler: they take no locks, only
// wait on a futex for the reading thread.

#include <cstddef>
#include <cstdint>

namespace Platform {

constexpr std::size_t kReadAheadBlock = std::size_t{2} << 20;

// Starts the reading thread and makes the spare buffer; false when either fails.
bool StartReadAhead();
// Asks for `wanted` bytes of fd at `offset`, to be shown at `block`; ignored
// (false) while the spare buffer is busy with another request.
bool RequestReadAhead(int fd, std::uint64_t offset, std::size_t wanted, std::uintptr_t block);
// When the request was for `block` of fd, waits until it is read and returns
// the spare buffer holding it, with the number of bytes read; else 0.
std::uintptr_t TakeReadAhead(int fd, std::uintptr_t block, std::size_t* got);
// The buffer's pages were moved away and new pages put at its address: it may
// take the next request.
void ReleaseReadAhead();
// Drops a request on fd, waiting for a read already under way.
void CancelReadAhead(int fd);

} // namespace Platform
