#include "tool/walk/BlockWalk.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "tool/search/LineEnds.h"
#include "tool/walk/BlockReadAhead.h"
#include "tool/walk/BlockReadHints.h"
#include "tool/walk/LongLine.h"
#include "tool/walk/PieceWalk.h"
#include "tool/walk/Utf16Walk.h"

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// How the lines longer than the largest block are decided: by the strings' verdict, as 8-bit
// or UTF-8 text, searched first with the 8-bit sieve when there is one.
struct LongLineRule {
    const LineDecider* decide;
    const StringSieve* sieve;
};

// Each block is walked with the bytes carried over from the block below behind it: the
// start of a line that the block below could not finish, with its line end. Together
// they make one piece of whole lines. A line longer than the largest block is not carried
// whole: the walk keeps where it ends, its first bytes (those that a string starting in
// the block above may reach into), and whether a string stands in what was read of it.
// If one does, the line is decided as it streams by once more, top down.
class BottomUpWalk {
  public:
    // `sieve` searches the text as it stands, 8-bit or UTF-16LE, and may be null for a
    // walk of every 8-bit line; `utf8Sieve` is for UTF-16LE text whose strings have no
    // UTF-16 form, walked piece by piece as UTF-8. `longLines` decides the lines longer
    // than the largest block; without it they are read whole.
    BottomUpWalk(const BlockReader& read, std::size_t unit, const StringSieve* sieve,
                 const StringSieve* utf8Sieve, LineSignal& signal, long long& lineCounter,
                 BlockSizes sizes, const ReadAhead* readAhead, const LongLineRule& longLines)
        : read(read), unit(unit), sieve(sieve), utf8Sieve(utf8Sieve), signal(signal),
          lineCounter(lineCounter), longLines(longLines), readAhead(readAhead),
          first(std::max(unit, sizes.first & ~(unit - 1))),
          largest(std::max(first, sizes.largest & ~(unit - 1))) {
        // Reading ahead pays only where the second thread can search what it reads.
        if (readAhead != nullptr && readAhead->read && sieve != nullptr &&
            !sieve->MatchesEveryLine()) {
            ahead.reset(new BlockReadAhead(readAhead->read, largest, *sieve));
        }
    }

    int Walk(std::uint64_t size) {
        BlockReadHints hints(readAhead, size);
        std::uint64_t top = size;
        std::size_t block = first;
        while (top > 0) {
            const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(block, top));
            hints.Before(top - wanted, top);
            if (ahead && block == largest && !ahead->IsRunning() && size - top >= readAhead->from &&
                top > largest)
                ahead->Start(top);
            const TakenBlock taken = TakeBlock(top, wanted);
            if (!taken.whole)
                return 0;
            top -= wanted;
            block = std::min(2 * block, largest);
            char* const bytes = taken.bytes;
            std::size_t walked = wanted; // the bytes of the block that make whole lines
            if (longLine.open) {
                const std::size_t lineEnd = LookThroughLongLine(bytes, wanted, taken);
                if (lineEnd == kNone && top > 0)
                    continue;
                const std::size_t start = lineEnd == kNone ? 0 : lineEnd + unit;
                int result = 0;
                if (!EndLongLine(top + start, result) || result != 0)
                    return result;
                walked = start;
            }
            std::memcpy(bytes + walked, carried.data(), carried.size());
            const std::size_t end = walked + carried.size();
            const std::size_t lineEnd = FirstLineEnd(bytes, walked);
            if (lineEnd == kNone) {
                carried.assign(bytes, end);
                if (carried.size() > largest && top > 0)
                    StartLongLine(top);
                continue;
            }
            std::size_t pieceStart = lineEnd + unit;
            long long linesPassed = 0;
            if (taken.searched && !taken.holdsString) {
                // No string stands inside the block, so only its bottom line, which runs on
                // into the carried bytes, can hold one. Of the block's line ends, the first
                // closes the line carried up to the block above; each of the others closes
                // a line wholly inside the block, which is only counted.
                linesPassed = static_cast<long long>(taken.lineEnds) - 1;
                pieceStart = LastLineEnd(bytes, walked) + unit;
            }
            if (const int result = WalkPiece(bytes + pieceStart, end - pieceStart, false))
                return result;
            lineCounter += linesPassed;
            carried.assign(bytes, lineEnd + unit);
        }
        return WalkPiece(carried.data(), carried.size(), true);
    }

  private:
    // Where the first line end among the bytes starts, or kNone.
    std::size_t FirstLineEnd(const char* bytes, std::size_t size) const {
        const char* found = FindFirstLineEnd(bytes, bytes + size, unit);
        return found == nullptr ? kNone : static_cast<std::size_t>(found - bytes);
    }

    std::size_t LastLineEnd(const char* bytes, std::size_t size) const {
        const char* found = FindLastLineEnd(bytes, bytes + size, unit);
        return found == nullptr ? kNone : static_cast<std::size_t>(found - bytes);
    }

    // The block that ends at `top`, with room behind it for the carried bytes.
    TakenBlock TakeBlock(std::uint64_t top, std::size_t wanted) {
        if (ahead && ahead->Reads(top))
            return ahead->Take(top);
        if (ahead)
            ahead->Release();
        if (buffer.size() < wanted + carried.size())
            buffer.resize(wanted + carried.size());
        TakenBlock taken;
        taken.bytes = buffer.data();
        taken.whole = ReadWhole(read, top - wanted, taken.bytes, wanted);
        return taken;
    }

    int WalkPiece(const char* bytes, std::size_t size, bool isTop) {
        if (utf8Sieve != nullptr)
            return WalkUtf16PieceFromBottom(reinterpret_cast<const WCHAR*>(bytes), size / 2, isTop,
                                            signal, lineCounter, line, utf8Sieve);
        return WalkPieceFromBottom(bytes, size, isTop, sieve, signal, lineCounter, line);
    }

    // Whether lines are looked through for strings before they are read whole.
    bool Sieved() const {
        return utf8Sieve == nullptr && sieve != nullptr && !sieve->MatchesEveryLine();
    }
    // How far past its first unit the longest string reaches.
    std::size_t Reach() const {
        return Sieved() && sieve->Longest() > unit ? sieve->Longest() - unit : 0;
    }

    // The carried bytes, which start at `top`, are more than the largest block and still
    // no whole line: from here on only what decides the line is kept.
    void StartLongLine(std::uint64_t top) {
        longLine.open = true;
        longLine.end = top + carried.size();
        longLine.closed = IsLineEnd(carried.data() + carried.size() - unit, unit);
        longLine.head.clear();
        longLine.mayHold = !Sieved() || sieve->FindLast(carried.data(), carried.size()) != nullptr;
        if (!longLine.mayHold)
            LookAcross(carried.data(), carried.size());
        carried.clear();
    }

    // The block just above the part of the long line seen so far: where the line starts in
    // it (after its last line end; kNone when it holds none), and whether a string stands
    // in the part of the line that it holds.
    std::size_t LookThroughLongLine(const char* bytes, std::size_t size, const TakenBlock& taken) {
        if (longLine.mayHold)
            return LastLineEnd(bytes, size);
        const char* found = nullptr;
        std::size_t lineEnds = taken.lineEnds;
        if (!taken.searched || taken.holdsString)
            found = sieve->FindLast(bytes, size, &lineEnds);
        // A block with neither a string nor a line end is looked through once only.
        const std::size_t lineEnd =
            found == nullptr && lineEnds == 0 ? kNone : LastLineEnd(bytes, size);
        const std::size_t start = lineEnd == kNone ? 0 : lineEnd + unit;
        if (found != nullptr && found >= bytes + start)
            longLine.mayHold = true;
        else
            LookAcross(bytes + start, size - start);
        return lineEnd;
    }

    // Whether a string starts in the bytes, which hold none wholly, and reaches into the
    // part of the long line below them; they then become that part.
    void LookAcross(const char* bytes, std::size_t size) {
        const std::size_t reach = Reach();
        const std::size_t tail = std::min(reach, size);
        std::string across(bytes + size - tail, tail);
        across += longLine.head;
        if (sieve->FindLast(across.data(), across.size()) != nullptr) {
            longLine.mayHold = true;
            return;
        }
        if (size >= reach)
            longLine.head.assign(bytes, reach);
        else
            longLine.head = across.substr(0, std::min(reach, across.size()));
    }

    // The long line starts at `start`: it is decided if a string may stand in it, else only
    // counted. False when the text was cut before the line could be read.
    bool EndLongLine(std::uint64_t start, int& result) {
        longLine.open = false;
        if (!longLine.mayHold) {
            ++lineCounter;
            return true;
        }
        if (longLines.decide != nullptr) {
            const LongLine line(read, start, longLine.end - (longLine.closed ? unit : 0), unit,
                                largest);
            LineVerdict verdict;
            if (!line.Decide(*longLines.decide, longLines.sieve, verdict))
                return false;
            ++lineCounter;
            if (verdict.result != 0)
                result = line.Emit(verdict, signal, lineCounter);
            return true;
        }
        std::vector<char> whole(static_cast<std::size_t>(longLine.end - start));
        if (!ReadWhole(read, start, whole.data(), whole.size()))
            return false;
        result = WalkPiece(whole.data(), whole.size(), start == 0);
        return true;
    }

    const BlockReader& read;
    const std::size_t unit;
    const StringSieve* const sieve;
    const StringSieve* const utf8Sieve;
    LineSignal& signal;
    long long& lineCounter;
    const LongLineRule longLines;
    const ReadAhead* const readAhead;
    const std::size_t first;
    const std::size_t largest;
    std::vector<char> buffer;
    std::string carried;
    std::string line;
    struct {
        bool open = false;
        std::uint64_t end = 0; // after its line end, or at the bottom of the text
        bool closed = false;   // it ends with its line end
        bool mayHold = false;  // a string may stand in it
        std::string head;      // its first bytes, as many as a string can reach into
    } longLine;
    std::unique_ptr<BlockReadAhead> ahead;
};

} // namespace

int WalkBlocksFromBottom(const BlockReader& read, std::uint64_t size, LineSignal& signal,
                         long long& lineCounter, BlockSizes sizes, const StringSieve* sieve,
                         const ReadAhead* readAhead, const LineDecider* decide, bool utf16Text) {
    lineCounter = 0;
    if (size == 0)
        return 0;
    // The first bytes decide how the text is read; a text cut to nothing has no lines.
    char head[2] = {};
    const std::size_t headSize = size >= 2 ? 2 : 1;
    if (!ReadWhole(read, 0, head, headSize))
        return 0;
    // A pattern may span a line of any length, so only the whole line can be judged by it.
    const bool bounded = decide != nullptr && decide->Longest() != SearchTerms::kUnbounded;
    const LongLineRule longLines{bounded ? decide : nullptr, sieve};
    const bool marked = headSize == 2 && head[0] == '\xFF' && head[1] == '\xFE';
    if (!utf16Text && !marked)
        return BottomUpWalk(read, 1, sieve, nullptr, signal, lineCounter, sizes, readAhead,
                            longLines)
            .Walk(size);
    // UTF-16LE, an odd last byte being no code unit. Its lines are searched as they stand
    // where the strings have a UTF-16 form, else converted piece by piece and searched as UTF-8.
    const StringSieve everyLine({""}, {});
    const std::unique_ptr<StringSieve> utf16 =
        (sieve != nullptr ? *sieve : everyLine).ForUtf16Le();
    const StringSieve* utf8 = utf16 ? nullptr : sieve;
    return BottomUpWalk(read, 2, utf16.get(), utf8, signal, lineCounter, sizes, readAhead,
                        longLines)
        .Walk(size & ~std::uint64_t{1});
}
