#include "tool/read/GzipLog.h"

#include <algorithm>
#include <memory>
#include <vector>
#include <zlib.h>

#include "base/Error.h"
#include "platform/Types.h"
#include "tool/search/LineEnds.h"
#include "tool/walk/PieceWalk.h"
#include "tool/walk/Utf16Walk.h"

namespace {

constexpr std::size_t kInput = std::size_t{64} << 10;  // compressed bytes read at once
constexpr std::size_t kOutput = std::size_t{256} << 10;

[[noreturn]] void Damaged(const std::string& why) {
    throw Brix::Error("Unable to read the compressed file: " + why, false, 0, 0);
}

// The uncompressed text as it arrives, walked in pieces of whole lines, top piece first. Each
// piece is walked from its bottom as a file's piece is; the newest decision wins.
class ForwardWalk {
  public:
    ForwardWalk(const StringSieve& sieve, const LineDecider& decide, std::size_t pieceSize,
                bool utf16)
        : sieve(sieve), decide(decide), pieceSize(pieceSize), utf16Text(utf16) {}

    // Walks the whole lines that have arrived, in pieces of about pieceSize bytes: cut after
    // the last line end within that size, or after the first beyond it in a longer line.
    void Add(const char* bytes, std::size_t size) {
        pending.append(bytes, size);
        if (pending.size() < pieceSize)
            return;
        Settle();
        const std::size_t most = std::max(unit, pieceSize & ~(unit - 1));
        std::size_t start = 0;
        while (pending.size() - start >= pieceSize) {
            const char* begin = pending.data() + start;
            const char* lineEnd = FindLastLineEnd(begin, begin + most, unit);
            if (lineEnd == nullptr)
                lineEnd = FindFirstLineEnd(begin + most, pending.data() + pending.size(), unit);
            if (lineEnd == nullptr)
                break;
            const auto piece = static_cast<std::size_t>(lineEnd - begin) + unit;
            WalkPiece(begin, piece);
            start += piece;
        }
        pending.erase(0, start);
    }

    // The verdict, once the whole text has been added.
    int Finish(LineSignal& signal, long long& lineCounter, bool& empty) {
        empty = isTop && pending.empty();
        Settle();
        if (unit == 2 && pending.size() % 2 != 0)
            pending.pop_back(); // an odd last byte is no code unit
        if (!pending.empty() || isTop)
            WalkPiece(pending.data(), pending.size());
        lineCounter = count;
        if (decided.result == 0)
            return 0;
        // Emitted once, with its number among all the lines, for the matcher to report.
        return signal.emit(&decided.line, count);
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

    void WalkPiece(const char* bytes, std::size_t size) {
        LineSignal probe;
        std::string deciding;
        probe.connect([&](const std::string* line, long long) {
            const int result = decide.Decide(*line).result;
            if (result != 0)
                deciding = *line;
            return result;
        });
        long long lines = 0;
        int result = 0;
        if (unit == 2 && !utf16)
            result = WalkUtf16PieceFromBottom(reinterpret_cast<const WCHAR*>(bytes), size / 2, isTop,
                                              probe, lines, line, &sieve);
        else
            result = WalkPieceFromBottom(bytes, size, isTop, unit == 2 ? utf16.get() : &sieve,
                                         probe, lines, line);
        isTop = false;
        if (result == 0) {
            count += lines;
            return;
        }
        decided = {result, std::move(deciding)};
        count = lines;
    }

    const StringSieve& sieve;
    const LineDecider& decide;
    const std::size_t pieceSize;
    const bool utf16Text; // UTF-16LE, mark or not
    std::size_t unit = 0;
    std::unique_ptr<StringSieve> utf16;
    std::string pending; // the text after the last piece walked
    std::string line;
    bool isTop = true;
    struct {
        int result = 0;
        std::string line;
    } decided;
    long long count = 0; // lines from the newest decision, or all, to the bottom so far
};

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

} // namespace

int WalkGzipLogFromBottom(const BlockReader& read, const StringSieve& sieve,
                          const LineDecider& decide, LineSignal& signal, long long& lineCounter,
                          bool& empty, std::size_t pieceSize, bool utf16) {
    ForwardWalk walk(sieve, decide, pieceSize, utf16);
    Inflater inflater;
    z_stream& stream = inflater.stream;
    std::vector<unsigned char> input(kInput);
    std::vector<unsigned char> output(kOutput);
    std::uint64_t offset = 0;
    bool inMember = false; // between a member's header and its end
    for (;;) {
        if (stream.avail_in == 0) {
            const std::size_t got =
                read(offset, reinterpret_cast<char*>(input.data()), input.size());
            if (got == 0)
                break;
            offset += got;
            stream.next_in = input.data();
            stream.avail_in = static_cast<uInt>(got);
        }
        if (!inMember && inflateReset(&stream) != Z_OK)
            Damaged("zlib cannot go on to its next member");
        inMember = true;
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        const int status = inflate(&stream, Z_NO_FLUSH);
        walk.Add(reinterpret_cast<const char*>(output.data()), output.size() - stream.avail_out);
        if (status == Z_STREAM_END) {
            inMember = false; // more members may follow, as gzip writes them when appending
            continue;
        }
        if (status == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (status == Z_OK || (status == Z_BUF_ERROR && stream.avail_in == 0))
            continue;
        Damaged(stream.msg != nullptr ? std::string(stream.msg) : "its data is damaged");
    }
    if (offset == 0)
        Damaged("it holds no compressed data");
    if (inMember)
        Damaged("it ends before its compressed data does");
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
