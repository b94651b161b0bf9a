#include "tool/read/GzipLog.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>
#include <zlib.h>

#include "base/Error.h"
#include "platform/Types.h"
#include "tool/search/LineEnds.h"
#include "tool/walk/LongLine.h"
#include "tool/walk/PieceWalk.h"
#include "tool/walk/Utf16Walk.h"
#include "tool/walk/Utf8Text.h"

namespace {

constexpr std::size_t kInput = std::size_t{64} << 10;  // compressed bytes read at once
constexpr std::size_t kOutput = std::size_t{256} << 10;

[[noreturn]] void Damaged(const std::string& why) {
    throw Brix::Error("Unable to read the compressed file: " + why, false, 0, 0);
}

class Inflater {
  public:
    Inflater() {
        // 16 + MAX_WBITS: the gzip wrapper, with its check of the data's length and sum.
        const int status = inflateInit2(&stream, 16 + MAX_WBITS);
        if (status == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (status != Z_OK)
            Damaged(stream.msg != nullptr ? stream.msg : "zlib cannot be started");
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    ~Inflater() { inflateEnd(&stream); }
    z_stream stream{};
};

// The uncompressed text of the file that `read` gives, a run of bytes at a time.
class GzipText {
  public:
    explicit GzipText(BlockReader read) : read(std::move(read)), input(kInput), output(kOutput) {}

    // The next run of the text; false once it has ended.
    bool Next(const char*& bytes, std::size_t& size) {
        z_stream& stream = inflater.stream;
        while (!ended) {
            if (stream.avail_in == 0 && !Fill()) {
                if (offset == 0)
                    Damaged("it holds no compressed data");
                if (inMember)
                    Damaged("it ends before its compressed data does");
                ended = true;
                break;
            }
            if (!inMember) {
                // No member starts with a zero byte.
                if (members > 0 && *stream.next_in == 0) {
                    EndAtZeros();
                    break;
                }
                if (inflateReset(&stream) != Z_OK)
                    Damaged("zlib cannot go on to its next member");
                inMember = true;
            }
            stream.next_out = output.data();
            stream.avail_out = static_cast<uInt>(output.size());
            const int status = inflate(&stream, Z_NO_FLUSH);
            if (status == Z_STREAM_END) {
                inMember = false; // more members may follow, as gzip writes them when appending
                ++members;
            } else if (status == Z_MEM_ERROR) {
                throw std::bad_alloc();
            } else if (status != Z_OK && (status != Z_BUF_ERROR || stream.avail_in != 0)) {
                Damaged(stream.msg != nullptr ? std::string(stream.msg) : "its data is damaged");
            }
            bytes = reinterpret_cast<const char*>(output.data());
            size = output.size() - stream.avail_out;
            if (size > 0)
                return true;
        }
        return false;
    }

  private:
    bool Fill() {
        z_stream& stream = inflater.stream;
        const std::size_t got = read(offset, reinterpret_cast<char*>(input.data()), input.size());
        if (got == 0)
            return false;
        offset += got;
        stream.next_in = input.data();
        stream.avail_in = static_cast<uInt>(got);
        return true;
    }

    // Zero bytes after a member are padding, as a tape or a preallocated file leaves it, so long
    // as nothing else follows them: a member after them would be lines lost.
    void EndAtZeros() {
        z_stream& stream = inflater.stream;
        do {
            if (std::any_of(stream.next_in, stream.next_in + stream.avail_in,
                            [](unsigned char byte) { return byte != 0; }))
                Damaged("other bytes follow the zero bytes after its compressed data");
            stream.avail_in = 0;
        } while (Fill());
        ended = true;
    }

    const BlockReader read;
    Inflater inflater;
    std::vector<unsigned char> input;
    std::vector<unsigned char> output;
    std::uint64_t offset = 0;
    bool inMember = false; // between a member's header and its end
    int members = 0;
    bool ended = false;
};

// The uncompressed text as a reader of blocks, decompressed again from its start whenever a
// block above the last one is asked for; for showing a long line, read through once.
class Reread {
  public:
    explicit Reread(BlockReader read) : read(std::move(read)) {}

    std::size_t Read(std::uint64_t offset, char* out, std::size_t wanted) {
        if (!text || offset < at) {
            text = std::make_unique<GzipText>(read);
            at = 0;
            size = 0;
        }
        std::size_t done = 0;
        while (done < wanted) {
            const std::uint64_t want = offset + done;
            if (want >= at + size) {
                at += size;
                size = 0;
                if (!text->Next(bytes, size))
                    break;
                continue;
            }
            const auto from = static_cast<std::size_t>(want - at);
            const std::size_t taken = std::min(size - from, wanted - done);
            std::memcpy(out + done, bytes + from, taken);
            done += taken;
        }
        return done;
    }

  private:
    const BlockReader read;
    std::unique_ptr<GzipText> text;
    std::uint64_t at = 0; // where `bytes` stand in the text
    const char* bytes = nullptr;
    std::size_t size = 0;
};

bool IsHighSurrogate(const char* unit) {
    return (static_cast<unsigned char>(unit[1]) & 0xFC) == 0xD8;
}

// A line kept to be emitted once the whole text has been walked.
struct Kept {
    LineVerdict verdict;
    std::string text; // the line; a long line's stand-in is made from its verdict
    bool isLong = false;
    std::uint64_t start = 0; // a long line's bytes in the uncompressed text
    std::uint64_t end = 0;
    long long number = 0; // from the bottom of what was walked
};

// What the lines walked so far leave to emit: the newest line that stops the walk and, below
// it, the newest line of each kind that the walk goes on past and how many there are of it.
struct Tail {
    Kept stopper;
    struct Passed {
        Kept newest;
        long long lines = 0;
    };
    std::map<int, Passed> passed; // by the verdict's result
    long long lines = 0;          // from the stopper, or the top, to the bottom
};

// The uncompressed text as it arrives, walked in pieces of whole lines, top piece first. Each
// piece is walked from its bottom as a file's piece is; what it leaves replaces what the pieces
// above left when it holds a line that stops the walk, else adds to it.
class ForwardWalk {
  public:
    ForwardWalk(const BlockReader& read, const StringSieve& sieve, const LineDecider& decide,
                PassedLines* passed, std::size_t pieceSize, bool utf16)
        : read(read), sieve(sieve), decide(decide), passed(passed), pieceSize(pieceSize),
          utf16Text(utf16),
          bounded(decide.Longest() != SearchTerms::kUnbounded),
          overlap(decide.Longest() > 0 && bounded ? decide.Longest() - 1 : 0) {}

    // Walks the whole lines that have arrived, in pieces of about pieceSize bytes: cut after
    // the last line end within that size, or after the first beyond it in a longer line. A line
    // longer than a piece is decided as it streams by, unless a pattern may span all of it.
    void Add(const char* bytes, std::size_t size) {
        pending.append(bytes, size);
        if (pending.size() < pieceSize)
            return;
        Settle();
        const std::size_t most = std::max(unit, pieceSize & ~(unit - 1));
        std::size_t start = 0;
        std::size_t searched = 0; // of the bytes left, those known to hold no line end
        // Whole code units only: a lone byte of one starts no line.
        while (pending.size() - start >= std::max(pieceSize, most)) {
            if (longLine.open) {
                const std::size_t next = GoThroughLongLine(start, false);
                if (next == start)
                    break; // a part of a character, waiting for the rest
                start = next;
                continue;
            }
            const std::size_t known = start == 0 ? scanned : 0;
            const char* begin = pending.data() + start;
            const char* end = WholeUnitsEnd(start);
            const char* lineEnd =
                known >= most ? nullptr : FindLastLineEnd(begin, begin + most, unit);
            if (lineEnd == nullptr)
                lineEnd = FindFirstLineEnd(begin + std::max(most, known), end, unit);
            if (lineEnd == nullptr) {
                if (bounded) {
                    StartLongLine(start);
                    continue;
                }
                searched = (pending.size() - start) & ~(unit - 1);
                break;
            }
            const auto piece = static_cast<std::size_t>(lineEnd - begin) + unit;
            WalkPiece(begin, piece);
            start += piece;
        }
        pending.erase(0, start);
        textOffset += start;
        scanned = searched;
    }

    // The verdict, once the whole text has been added.
    int Finish(LineSignal& signal, long long& lineCounter, bool& empty) {
        empty = isTop && pending.empty();
        Settle();
        if (unit == 2 && pending.size() % 2 != 0)
            pending.pop_back(); // an odd last byte is no code unit
        std::size_t start = 0;
        if (longLine.open)
            start = GoThroughLongLine(0, true);
        if (start < pending.size() || isTop)
            WalkPiece(pending.data() + start, pending.size() - start);
        lineCounter = tail.lines;
        // Emitted from the bottom up, with their numbers among all the lines.
        std::vector<const Tail::Passed*> below;
        for (const auto& kind : tail.passed)
            below.push_back(&kind.second);
        std::sort(below.begin(), below.end(), [](const Tail::Passed* a, const Tail::Passed* b) {
            return a->newest.number < b->newest.number;
        });
        for (const Tail::Passed* kind : below)
            if (const int result = Emit(kind->newest, kind->newest.number, signal))
                return result;
        for (const Tail::Passed* kind : below)
            if (kind->lines > 1)
                passed->Passed(kind->newest.verdict, kind->lines - 1);
        if (tail.stopper.verdict.result == 0)
            return 0;
        return Emit(tail.stopper, tail.lines, signal);
    }

  private:
    // The first bytes tell UTF-16LE from 8-bit text.
    void Settle() {
        if (unit != 0)
            return;
        const bool marked = pending.size() >= 2 && pending[0] == '\xFF' && pending[1] == '\xFE';
        unit = utf16Text || marked ? 2 : 1;
        if (unit == 2)
            utf16 = sieve.ForUtf16Le();
    }

    // Keeps a deciding line of the piece; its result when the walk stops at it, else 0.
    template <typename MakeKept>
    int Judge(Tail& piece, const LineVerdict& verdict, long long number, MakeKept make) {
        Kept* kept = &piece.stopper;
        const bool goesOn = passed != nullptr && passed->GoesOn(verdict);
        if (goesOn) {
            Tail::Passed& kind = piece.passed[verdict.result];
            if (kind.lines++ > 0)
                return 0; // a newer one of its kind is kept
            kept = &kind.newest;
        }
        *kept = make();
        kept->verdict = verdict;
        kept->number = number;
        return goesOn ? 0 : verdict.result;
    }

    void WalkPiece(const char* bytes, std::size_t size) {
        Tail piece;
        LineSignal probe;
        probe.connect([&](const std::string* line, long long number) {
            const LineVerdict verdict = decide.Decide(*line);
            if (verdict.result == 0)
                return 0;
            return Judge(piece, verdict, number, [line] {
                Kept kept;
                kept.text = *line;
                return kept;
            });
        });
        long long lines = 0;
        if (unit == 2 && !utf16)
            WalkUtf16PieceFromBottom(reinterpret_cast<const WCHAR*>(bytes), size / 2, isTop, probe,
                                     lines, line, &sieve);
        else
            WalkPieceFromBottom(bytes, size, isTop, unit == 2 ? utf16.get() : &sieve, probe, lines,
                                line);
        isTop = false;
        piece.lines = lines;
        Join(std::move(piece));
    }

    // The tail of the piece below what has been walked.
    void Join(Tail piece) {
        if (piece.stopper.verdict.result != 0) {
            tail = std::move(piece);
            return;
        }
        for (auto& kind : tail.passed)
            kind.second.newest.number += piece.lines;
        for (auto& kind : piece.passed) {
            Tail::Passed& joined = tail.passed[kind.first];
            joined.lines += kind.second.lines;
            joined.newest = std::move(kind.second.newest);
        }
        tail.lines += piece.lines;
    }

    // The end of the whole code units held from `start` on: a line end is searched for in them
    // alone, so that a last byte 0A is never read with the byte beyond the text as one unit.
    const char* WholeUnitsEnd(std::size_t start) const {
        return pending.data() + start + ((pending.size() - start) & ~(unit - 1));
    }

    void StartLongLine(std::size_t start) {
        longLine.open = true;
        longLine.start = textOffset + start;
        longLine.verdict = {};
        longLine.window.clear();
        isTop = false;
    }

    // Decides the bytes of the long line from `start` on, up to its line end, or to the end of
    // the bytes held (`last`: of the text); returns where the bytes not yet taken start.
    std::size_t GoThroughLongLine(std::size_t start, bool last) {
        const char* begin = pending.data() + start;
        const char* end = WholeUnitsEnd(start);
        const char* lineEnd = FindFirstLineEnd(begin, end, unit);
        std::size_t taken = static_cast<std::size_t>((lineEnd != nullptr ? lineEnd : end) - begin);
        if (lineEnd == nullptr && !last) {
            taken &= ~(unit - 1);
            // A surrogate pair converts as one character.
            if (unit == 2 && taken >= 2 && IsHighSurrogate(begin + taken - 2))
                taken -= 2;
        }
        DecideLongLinePart(begin, taken);
        if (lineEnd == nullptr && !last)
            return start + taken;
        longLine.open = false;
        Tail piece;
        piece.lines = 1;
        if (longLine.verdict.result != 0)
            Judge(piece, longLine.verdict, 1, [&] {
                Kept kept;
                kept.isLong = true;
                kept.start = longLine.start;
                kept.end = textOffset + start + taken;
                return kept;
            });
        Join(std::move(piece));
        return start + taken + (lineEnd != nullptr ? unit : 0);
    }

    // As LongLine decides a piece of a file's line, with the end of the piece before.
    void DecideLongLinePart(const char* bytes, std::size_t size) {
        if (decide.Settled(longLine.verdict))
            return;
        if (unit == 2) {
            AssignUtf8(converted, reinterpret_cast<const WCHAR*>(bytes), size / 2);
            longLine.window += converted;
        } else {
            longLine.window.append(bytes, size);
        }
        std::string& window = longLine.window;
        if (sieve.MatchesEveryLine() || sieve.FindLast(window.data(), window.size()) != nullptr)
            decide.Join(longLine.verdict, decide.Decide(window));
        window.erase(0, window.size() - std::min(overlap, window.size()));
    }

    int Emit(const Kept& kept, long long number, LineSignal& signal) {
        if (!kept.isLong)
            return signal.emit(&kept.text, number);
        const auto reread = std::make_shared<Reread>(read);
        const BlockReader text = [reread](std::uint64_t offset, char* bytes, std::size_t wanted) {
            return reread->Read(offset, bytes, wanted);
        };
        return LongLine(text, kept.start, kept.end, unit, pieceSize)
            .Emit(kept.verdict, signal, number);
    }

    const BlockReader& read;
    const StringSieve& sieve;
    const LineDecider& decide;
    PassedLines* const passed;
    const std::size_t pieceSize;
    const bool utf16Text;      // UTF-16LE, mark or not
    const bool bounded;        // a line can be decided by its parts
    const std::size_t overlap; // of those parts
    std::size_t unit = 0;
    std::unique_ptr<StringSieve> utf16;
    std::string pending;          // the text after the last piece walked
    std::uint64_t textOffset = 0; // where `pending` starts in the text
    std::size_t scanned = 0;      // the bytes at its start known to hold no line end
    std::string line;
    std::string converted;
    bool isTop = true;
    struct {
        bool open = false;
        std::uint64_t start = 0;
        LineVerdict verdict;
        std::string window; // the end of what was decided, for a string across the cut
    } longLine;
    Tail tail;
};

} // namespace

int WalkGzipLogFromBottom(const BlockReader& read, const StringSieve& sieve,
                          const LineDecider& decide, LineSignal& signal, long long& lineCounter,
                          bool& empty, PassedLines* passed, std::size_t pieceSize, bool utf16) {
    ForwardWalk walk(read, sieve, decide, passed, pieceSize, utf16);
    GzipText text(read);
    const char* bytes = nullptr;
    std::size_t size = 0;
    while (text.Next(bytes, size))
        walk.Add(bytes, size);
    return walk.Finish(signal, lineCounter, empty);
}

std::string ReadGzipHead(const BlockReader& read, std::size_t most) {
    Inflater inflater;
    z_stream& stream = inflater.stream;
    std::vector<unsigned char> input(kInput);
    std::string head(most, '\0');
    stream.next_out = reinterpret_cast<unsigned char*>(&head[0]);
    stream.avail_out = static_cast<uInt>(most);
    std::uint64_t offset = 0;
    while (stream.avail_out > 0) {
        if (stream.avail_in == 0) {
            const std::size_t got =
                read(offset, reinterpret_cast<char*>(input.data()), input.size());
            if (got == 0)
                break;
            offset += got;
            stream.next_in = input.data();
            stream.avail_in = static_cast<uInt>(got);
        }
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_MEM_ERROR)
            throw std::bad_alloc();
        // A text of several members is looked at in its first only.
        if (status != Z_OK)
            break;
    }
    head.resize(most - stream.avail_out);
    return head;
}
