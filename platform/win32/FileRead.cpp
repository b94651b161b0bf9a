#include "platform/FileRead.h"

// The cache manager already reads ahead of reads that step through a file backwards by a steady
// stride, from the history of each handle's last reads, and a backward walk reads so through
// each of its handles. Mapping the range to prefetch it would keep a writer from truncating
// the log meanwhile.
void Platform::WillRead(HANDLE, std::uint64_t, std::uint64_t) {}
