#include "tool/BlockWalk.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "tool/SecondReader.h"
#include "tool/PieceWalk.h"
#include "tool/Utf16Walk.h"

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Each block is walked with the bytes carried over from the block below behind it:
// the start of a line that the block below could not finish, with its line end.
// Together they make one piece of whole lines.
class BottomUpWalk {
  public:
    BottomUpWalk(const BlockReader& read, bool utf16, LineSignal& signal, long long& lineCounter,
                 BlockSizes sizes, const StringSieve* sieve)
        : read(read), unit(utf16 ? 2 : 1), signal(signal), lineCounter(lineCounter), sieve(sieve),
          first(std::max(unit, sizes.first & ~(unit - 1))),
          largest(std::max(first, sizes.largest & ~(unit - 1))), readAheadFrom(sizes.readAheadFrom),
          second(read, largest, utf16 ? nullptr : sieve) {}

    int Walk(std::uint64_t size) {
        std::uint64_t top = size;
        std::size_t block = first;
        while (top > 0) {
            const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(block, top));
            if (block == largest && !second.IsRunning() && size - top >= readAheadFrom &&
                top > largest)
                second.Start(top);
            const TakenBlock taken = TakeBlock(top, wanted);
            if (!taken.whole)
                return 0;
            top -= wanted;
            block = std::min(2 * block, largest);
            char* const bytes = taken.bytes;
            std::memcpy(bytes + wanted, carried.data(), carried.size());
            const std::size_t end = wanted + carried.size();
            const std::size_t lineEnd = FirstLineEnd(bytes, wanted);
            if (lineEnd == kNone) {
                carried.assign(bytes, end);
                if (carried.size() > largest && top > 0) {
                    second.Stop();
                    int result = 0;
                    if (!WalkLongLine(top, result) || result != 0)
                        return result;
                    carried.clear();
                }
                continue;
            }
            std::size_t pieceStart = lineEnd + unit;
            long long linesPassed = 0;
            if (taken.searched && !taken.holdsString) {
                // No string stands inside the block, so only its bottom line, which
                // runs on into the carried bytes, can hold one.
                const std::size_t lastLineEnd = LastLineEnd(bytes, wanted);
                linesPassed = static_cast<long long>(taken.lineEnds) - 1;
                pieceStart = lastLineEnd + unit;
            }
            if (const int result = WalkPiece(bytes + pieceStart, end - pieceStart, false))
                return result;
            lineCounter += linesPassed;
            carried.assign(bytes, lineEnd + unit);
        }
        return WalkPiece(carried.data(), carried.size(), true);
    }

  private:
    bool IsLineEnd(const char* at) const { return at[0] == '\n' && (unit == 1 || at[1] == '\0'); }

    // Where the first line end among the bytes starts, or kNone.
    std::size_t FirstLineEnd(const char* bytes, std::size_t size) const {
        for (std::size_t at = 0; at < size;) {
            const void* found = std::memchr(bytes + at, '\n', size - at);
            if (found == nullptr)
                return kNone;
            at = static_cast<std::size_t>(static_cast<const char*>(found) - bytes);
            if (at % unit == 0 && IsLineEnd(bytes + at))
                return at;
            ++at;
        }
        return kNone;
    }

    std::size_t LastLineEnd(const char* bytes, std::size_t size) const {
        if (unit == 1) {
            const char* found = FindLastLineEnd(bytes, bytes + size);
            return found == nullptr ? kNone : static_cast<std::size_t>(found - bytes);
        }
        for (std::size_t at = size; at >= unit; at -= unit)
            if (IsLineEnd(bytes + at - unit))
                return at - unit;
        return kNone;
    }

    // The block that ends at `top`, with room behind it for the carried bytes.
    TakenBlock TakeBlock(std::uint64_t top, std::size_t wanted) {
        if (second.Reads(top))
            return second.Take(top);
        second.Release();
        if (buffer.size() < wanted + carried.size())
            buffer.resize(wanted + carried.size());
        TakenBlock taken;
        taken.bytes = buffer.data();
        taken.whole = ReadWhole(read, top - wanted, taken.bytes, wanted);
        return taken;
    }

    int WalkPiece(const char* bytes, std::size_t size, bool isTop) {
        if (unit == 1)
            return WalkPieceFromBottom(bytes, size, isTop, sieve, signal, lineCounter, line);
        return WalkUtf16PieceFromBottom(reinterpret_cast<const WCHAR*>(bytes), size / 2, isTop,
                                        signal, lineCounter, line, sieve);
    }

    // A line longer than the largest block, whose last bytes are carried and start at `top`:
    // its start is searched for upwards, then the line is read once, whole. With a sieve,
    // an 8-bit line is looked through on the way up, and one that holds none of its
    // strings is only counted, never read whole. False when the text was cut before the
    // line could be read.
    bool WalkLongLine(std::uint64_t& top, int& result) {
        const std::size_t carry = carried.size();
        const std::uint64_t end = top + carry;
        const bool closed = IsLineEnd(carried.data() + carry - unit);
        bool mayHold = unit != 1 || sieve == nullptr || sieve->MatchesEveryLine();
        // The first bytes of the part of the line below the block, searched with the
        // block for strings that reach across.
        std::string below;
        const std::size_t reach = mayHold || sieve->Longest() == 0 ? 0 : sieve->Longest() - 1;
        if (!mayHold) {
            const char* bottom = carried.data();
            const std::size_t size = carry - (closed ? 1 : 0);
            mayHold = sieve->FindLast(bottom, size) != nullptr;
            below.assign(bottom, std::min(reach, size));
        }
        buffer.resize(std::max(buffer.size(), largest + reach));
        std::uint64_t start = top;
        while (start > 0) {
            const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(largest, start));
            char* const bytes = buffer.data();
            if (!ReadWhole(read, start - wanted, bytes, wanted))
                return false;
            const std::size_t lineEnd = LastLineEnd(bytes, wanted);
            const std::size_t from = lineEnd == kNone ? 0 : lineEnd + unit;
            start -= wanted;
            if (!mayHold) {
                std::memcpy(bytes + wanted, below.data(), below.size());
                const std::size_t size = wanted - from + below.size();
                mayHold = sieve->FindLast(bytes + from, size) != nullptr;
                below.assign(bytes + from, std::min(reach, size));
            }
            if (lineEnd != kNone) {
                start += from;
                break;
            }
        }
        if (!mayHold) {
            ++lineCounter;
            top = start;
            return true;
        }
        if (unit == 1) {
            line.resize(static_cast<std::size_t>(end - start) - (closed ? 1 : 0));
            if (!ReadWhole(read, start, line.data(), line.size()))
                return false;
            result = signal.emit(&line, ++lineCounter);
        } else {
            std::string bytes(static_cast<std::size_t>(end - start), '\0');
            if (!ReadWhole(read, start, bytes.data(), bytes.size()))
                return false;
            result = WalkPiece(bytes.data(), bytes.size(), start == 0);
        }
        top = start;
        return true;
    }

    const BlockReader& read;
    const std::size_t unit;
    LineSignal& signal;
    long long& lineCounter;
    const StringSieve* const sieve;
    const std::size_t first;
    const std::size_t largest;
    const std::uint64_t readAheadFrom;
    std::vector<char> buffer;
    std::string carried;
    std::string line;
    SecondReader second;
};

} // namespace

int WalkBlocksFromBottom(const BlockReader& read, std::uint64_t size, LineSignal& signal,
                         long long& lineCounter, BlockSizes sizes, const StringSieve* sieve) {
    lineCounter = 0;
    if (size == 0)
        return 0;
    // The first bytes decide how the text is read; a text cut to nothing has no lines.
    char head[2] = {};
    const std::size_t headSize = size >= 2 ? 2 : 1;
    if (!ReadWhole(read, 0, head, headSize))
        return 0;
    const bool utf16 = headSize == 2 && head[0] == '\xFF' && head[1] == '\xFE';
    // An odd last byte of UTF-16 text is no code unit.
    if (utf16)
        size &= ~std::uint64_t{1};
    return BottomUpWalk(read, utf16, signal, lineCounter, sizes, sieve).Walk(size);
}
