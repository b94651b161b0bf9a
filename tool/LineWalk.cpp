/*
 * Walks a text held in memory by handing it to the block walk through a reader over that memory.
 */
#include "tool/LineWalk.h"

#include "tool/BlockWalk.h"

int WalkLinesFromBottom(const char* text, std::uint64_t size, LineSignal& signal,
                        long long& lineCounter) {
    lineCounter = 0;
    if (text == nullptr)
        return 0;
    return WalkBlocksFromBottom(MemoryReader(text, size), size, signal, lineCounter);
}
