#include "tool/read/LogEncoding.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Crt.h"

namespace {

// How far down the zeros at the top are looked through for the text after them; a longer
// hole leaves the bottom to speak for the text.
constexpr std::uint64_t kHoleLook = std::uint64_t{1} << 20;
// The bytes looked at, at the top and at the bottom.
constexpr std::size_t kSample = 1024;

bool HasLineEnd(const char* bytes, std::size_t size) {
    for (std::size_t i = 0; i + 1 < size; i += 2)
        if (bytes[i] == '\n' && bytes[i + 1] == '\0')
            return true;
    return false;
}

// Where the first byte that is not zero stands, from the top, looked for up to kHoleLook;
// `size` when there is none that far.
std::uint64_t HoleEnd(const BlockReader& read, std::uint64_t size) {
    std::vector<char> block(std::size_t{64} << 10);
    const std::uint64_t end = std::min(size, kHoleLook);
    for (std::uint64_t offset = 0; offset < end;) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), end - offset));
        const std::size_t got = read(offset, block.data(), wanted);
        if (got == 0)
            return size;
        for (std::size_t i = 0; i < got; ++i)
            if (block[i] != '\0')
                return offset + i;
        offset += got;
    }
    return size;
}

// Up to kSample bytes from the even offset `from`; fewer where the text ends.
std::string SampleAt(const BlockReader& read, std::uint64_t from, std::uint64_t size) {
    std::string sample(static_cast<std::size_t>(std::min<std::uint64_t>(kSample, size - from)),
                       '\0');
    std::size_t got = 0;
    while (got < sample.size()) {
        const std::size_t more = read(from + got, &sample[got], sample.size() - got);
        if (more == 0)
            break;
        got += more;
    }
    sample.resize(got & ~std::size_t{1});
    return sample;
}

} // namespace

bool ParseLogEncoding(const std::string& name, LogEncoding& encoding) {
    const struct {
        const char* name;
        LogEncoding encoding;
    } names[] = {{"auto", LogEncoding::Auto},
                 {"8bit", LogEncoding::Bytes},
                 {"utf-16le", LogEncoding::Utf16Le}};
    for (const auto& known : names)
        if (_stricmp(name.c_str(), known.name) == 0) {
            encoding = known.encoding;
            return true;
        }
    return false;
}

bool MostlyOneByteUnits(const char* bytes, std::size_t size) {
    bool anyText = false;
    std::size_t text = 0; // of the line so far
    std::size_t oneByte = 0;
    // Line by line, so that a few 8-bit lines below many UTF-16LE ones still read as 8-bit.
    const auto lineReads = [&] {
        anyText = anyText || text > 0;
        const bool reads = oneByte * 8 >= text * 7;
        text = oneByte = 0;
        return reads;
    };
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        if (bytes[i] == '\0' && bytes[i + 1] == '\0')
            continue;
        ++text;
        if (bytes[i] != '\0' && bytes[i + 1] == '\0')
            ++oneByte;
        if (bytes[i] == '\n' && bytes[i + 1] == '\0' && !lineReads())
            return false;
    }
    return lineReads() && anyText;
}

Utf16Signs Utf16SignsOf(const BlockReader& read, std::uint64_t size, bool whole) {
    Utf16Signs signs;
    char head[2] = {};
    if (size < 2 || !ReadWhole(read, 0, head, 2))
        return signs;
    signs.marked = head[0] == '\xFF' && head[1] == '\xFE';
    signs.hole = head[0] == '\0' && head[1] == '\0';
    if (signs.marked)
        return signs;
    // The bottom first: the walk reads it next, and 8-bit text fails there at once.
    std::string bottom;
    if (whole) {
        const std::uint64_t end = size & ~std::uint64_t{1};
        bottom = SampleAt(read, end - std::min<std::uint64_t>(end, kSample), end);
        if (!MostlyOneByteUnits(bottom.data(), bottom.size()))
            return signs;
    }
    const std::uint64_t textStart = signs.hole ? HoleEnd(read, size) : 0;
    std::string top;
    if (textStart < size) {
        top = SampleAt(read, textStart & ~std::uint64_t{1}, size);
        if (!MostlyOneByteUnits(top.data(), top.size()))
            return signs;
    } else if (!whole) {
        return signs; // the zeros reach past what there is to look at
    }
    signs.looks = HasLineEnd(top.data(), top.size()) || HasLineEnd(bottom.data(), bottom.size());
    return signs;
}
