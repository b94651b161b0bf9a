#include "tool/read/EncodingGuess.h"

#include <algorithm>
#include <memory>

#include "base/Error.h"
#include "tool/read/GzipLog.h"
#include "tool/read/LogFileWalk.h"
#include "tool/read/Predecessors.h"

namespace {

// The rotated files looked at for a mark, beyond those walked: after a second copytruncate the
// newest copy has lost the mark too, and only an older one keeps it.
constexpr std::size_t kOlderLook = 8;
// Of a compressed file, the bytes inflated to look at its top.
constexpr std::size_t kGzipHead = (std::size_t{64} << 10) + 1024;

Utf16Signs SignsOf(const std::string& predecessor, const LogFile& file) {
    if (!predecessor.empty() && IsOtherCompressedName(predecessor))
        return {};
    if (predecessor.empty() || !IsGzipName(predecessor))
        return Utf16SignsOf(ReaderOf(file), file.Size());
    const std::string head = ReadGzipHead(ReaderOf(file), kGzipHead);
    const BlockReader memory = [&head](std::uint64_t offset, char* bytes, std::size_t wanted) {
        if (offset >= head.size())
            return std::size_t{0};
        const std::size_t got = std::min<std::size_t>(wanted, head.size() - offset);
        std::copy_n(head.data() + offset, got, bytes);
        return got;
    };
    // Its bottom cannot be had without inflating it all: its top speaks alone.
    return Utf16SignsOf(memory, head.size(), head.size() < kGzipHead);
}

} // namespace

EncodingGuess::EncodingGuess(const HistoryRequest& request) : request(request) {}

bool EncodingGuess::Utf16(const std::string& predecessor, const LogFile& file) {
    if (request.encoding != LogEncoding::Auto)
        return request.encoding == LogEncoding::Utf16Le;
    return Guess(predecessor, file);
}

bool EncodingGuess::Guess(const std::string& predecessor, const LogFile& file) {
    const auto found = known.find(predecessor);
    if (found != known.end())
        return found->second;
    const Utf16Signs signs = SignsOf(predecessor, file);
    const bool utf16 = signs.marked || (signs.looks && (signs.hole || OlderUtf16(predecessor)));
    known[predecessor] = utf16;
    return utf16;
}

bool EncodingGuess::OlderUtf16(const std::string& predecessor) {
    if (!listed) {
        listed = true;
        try {
            rotated = FindPredecessors(request.log, request.earlierNames,
                                       std::max(kOlderLook, request.rotated + 1),
                                       request.rotatedFolder);
        } catch (const Brix::Error&) {
            // A folder that cannot be listed shows nothing; the walk of the predecessors, when
            // it is asked for, fails on it.
        }
    }
    auto older = rotated.begin();
    if (!predecessor.empty()) {
        older = std::find(rotated.begin(), rotated.end(), predecessor);
        if (older != rotated.end())
            ++older;
    }
    if (older == rotated.end())
        return false;
    try {
        const LogFile file(*older);
        return Guess(*older, file);
    } catch (const Brix::Error&) {
        return false; // a file that cannot be read shows nothing
    }
}
