#pragma once
// The table of live file views, and the SIGBUS handler that keeps a view of a
// file cut short from killing the program.
//
// The handler is installed with the first view and the program's own comes back
// with the last. A SIGBUS inside a live view maps a page of zeros over the faulting
// page and marks the view damaged; any other SIGBUS goes to the handler the
// program had before, or takes the default action.

#include <cstddef>

namespace Platform {

// False when the table is full or the handler cannot be installed (errno set).
bool AddGuardedView(void* base, std::size_t length);
// Forgets a view and returns its length, 0 for an address that is no live view.
std::size_t RemoveGuardedView(const void* base);
bool IsGuardedView(const void* base);
bool IsGuardedViewDamaged(const void* base);

} // namespace Platform
