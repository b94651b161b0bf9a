// UTF-16 <-> UTF-8 against a plain encoder and decoder, and the layer's test for
// well-formed UTF-8. The input is read both ways: as UTF-16LE code units and as
// UTF-8 bytes.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/Error.h"
#include "platform/CodePages.h"
#include "platform/LastError.h"
#include "platform/posix/Utf8.h"
#include "windows/UnicodeUtils.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// The length is chosen by the code point's range. The callers only pass values up to 0x10FFFF,
// from a BMP unit, a surrogate pair or U+FFFD, so four bytes are always enough.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A pair makes one code point; any other surrogate is replaced.
std::string EncodeReference(const std::u16string& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // A high surrogate followed by a low one joins into one code point. For example D83D
            // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

// The well-formed byte sequences: a lead range and the range of each byte after it.
struct Form {
    unsigned char leadLow, leadHigh;
    int length;
    unsigned char low[3], high[3];
};
// These are the standard UTF-8 forms. The narrowed second-byte ranges after E0, ED, F0 and F4 rule
// out overlong forms and encoded surrogates, and keep code points at or below 0x10FFFF.
constexpr Form kForms[] = {
    {0x00, 0x7F, 1, {}, {}},
    {0xC2, 0xDF, 2, {0x80}, {0xBF}},
    {0xE0, 0xE0, 3, {0xA0, 0x80}, {0xBF, 0xBF}},
    {0xE1, 0xEC, 3, {0x80, 0x80}, {0xBF, 0xBF}},
    {0xED, 0xED, 3, {0x80, 0x80}, {0x9F, 0xBF}},
    {0xEE, 0xEF, 3, {0x80, 0x80}, {0xBF, 0xBF}},
    {0xF0, 0xF0, 4, {0x90, 0x80, 0x80}, {0xBF, 0xBF, 0xBF}},
    {0xF1, 0xF3, 4, {0x80, 0x80, 0x80}, {0xBF, 0xBF, 0xBF}},
    {0xF4, 0xF4, 4, {0x80, 0x80, 0x80}, {0x8F, 0xBF, 0xBF}},
};

// Each maximal start of a well-formed sequence that breaks off, and each byte
// that starts none, becomes one U+FFFD; wellFormed tells whether there was any.
std::u16string DecodeReference(const std::string& bytes, bool& wellFormed) {
    wellFormed = true;
    std::u16string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const Form* form = nullptr;
        // The lead ranges are disjoint, so at most one form matches.
        for (const Form& candidate : kForms)
            if (lead >= candidate.leadLow && lead <= candidate.leadHigh)
                form = &candidate;
        // Bytes in no lead range (80 to C1, F5 to FF) start no sequence. Each one becomes one
        // U+FFFD.
        if (form == nullptr) {
            wellFormed = false;
            out += static_cast<char16_t>(kReplacement);
            ++i;
            continue;
        }
        // Indexed by the sequence length, this keeps the lead's payload bits, for example the low
        // 5 for a two-byte lead.
        static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        char32_t c = lead & kLeadBits[form->length];
        int taken = 1;
        // Stops at the end of the text or at the first byte outside the allowed range for its
        // position.
        for (; taken < form->length && i + taken < bytes.size(); ++taken) {
            const auto next = static_cast<unsigned char>(bytes[i + taken]);
            if (next < form->low[taken - 1] || next > form->high[taken - 1])
                break;
            c = (c << 6) | (next & 0x3F);
        }
        // Only the lead and the accepted bytes are consumed, so a breaking byte is read again as a
        // new lead. For example E2 82 41 gives one U+FFFD and then 'A'.
        i += static_cast<std::size_t>(taken);
        if (taken < form->length) {
            wellFormed = false;
            out += static_cast<char16_t>(kReplacement);
        } else if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            // Code points above the BMP are split back into a high and a low surrogate.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

void CheckEncode(const std::u16string& units) {
    const std::string expected = EncodeReference(units);
    const int length = static_cast<int>(units.size());
    // A null buffer with size 0 asks only for the needed length.
    Require(WideCharToMultiByte(CP_UTF8, 0, units.data(), length, nullptr, 0, nullptr, nullptr) ==
            static_cast<int>(expected.size()));
    // Exactly the room needed, so that a write past it is caught.
    const auto room = std::make_unique<char[]>(expected.size());
    Require(WideCharToMultiByte(CP_UTF8, 0, units.data(), length, room.get(),
                                static_cast<int>(expected.size()), nullptr, nullptr) ==
            static_cast<int>(expected.size()));
    Require(std::memcmp(room.get(), expected.data(), expected.size()) == 0);
    // A buffer one byte short must fail with ERROR_INSUFFICIENT_BUFFER. With an expected size of
    // 1, that short size would be 0, which is the length query, so sizes of 0 and 1 are skipped.
    if (expected.size() > 1) {
        SetLastError(0);
        Require(WideCharToMultiByte(CP_UTF8, 0, units.data(), length, room.get(),
                                    static_cast<int>(expected.size() - 1), nullptr,
                                    nullptr) == 0 &&
                GetLastError() == ERROR_INSUFFICIENT_BUFFER);
    }

    // Up to the terminator, which is counted and written too.
    const std::u16string terminated(units.c_str());
    const std::string expectedTerminated = EncodeReference(terminated) + '\0';
    // Filled with 'x' so that any byte left unwritten shows as a difference.
    std::string out(expectedTerminated.size(), 'x');
    // A length of -1 reads up to the first zero unit.
    Require(WideCharToMultiByte(CP_UTF8, 0, terminated.c_str(), -1, out.data(),
                                static_cast<int>(out.size()), nullptr, nullptr) ==
                static_cast<int>(out.size()) &&
            out == expectedTerminated);

    char* buffer = nullptr;
    int bufferLength = -1;
    UnicodeToMBStr(CP_UTF8, &buffer, &bufferLength, units.data(), length);
    // The buffer handed back is held here until the end of the check.
    const std::unique_ptr<char[]> owned(buffer);
    // The converted text must be followed by a zero byte at index bufferLength.
    Require(buffer != nullptr && bufferLength == static_cast<int>(expected.size()) &&
            std::string(buffer, static_cast<std::size_t>(bufferLength)) == expected &&
            buffer[bufferLength] == '\0');
}

void CheckDecode(const std::string& bytes) {
    bool wellFormed = true;
    const std::u16string expected = DecodeReference(bytes, wellFormed);
    // The layer's test must call text well-formed exactly when the reference made no replacement.
    Require(Platform::IsWellFormedUtf8(bytes.data(), bytes.size()) == wellFormed);
    const int length = static_cast<int>(bytes.size());
    Require(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, nullptr, 0) ==
            static_cast<int>(expected.size()));
    // Exactly the room needed, so that a write past it is caught.
    const auto room = std::make_unique<WCHAR[]>(expected.size());
    Require(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, room.get(),
                                static_cast<int>(expected.size())) ==
            static_cast<int>(expected.size()));
    Require(std::u16string(room.get(), expected.size()) == expected);
    // The same one-short check as in CheckEncode, skipped for 0 and 1 for the same reason.
    if (expected.size() > 1) {
        SetLastError(0);
        Require(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, room.get(),
                                    static_cast<int>(expected.size() - 1)) == 0 &&
                GetLastError() == ERROR_INSUFFICIENT_BUFFER);
    }

    // An empty text, or one that starts with a zero byte, converts to nothing.
    const std::u16string expectedWide = bytes[0] == '\0' ? u"" : expected;
    try {
        // A thrown error counts as a failure as well as a wrong result.
        Require(UTF8ToUnicode(bytes.data(), length) == expectedWide);
    } catch (const Brix::Error&) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // CheckDecode reads bytes[0], so an empty input is never passed to it.
    if (size == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckDecode(bytes);
    // Fewer than two bytes make no UTF-16 unit.
    if (size < 2)
        return 0;
    // An odd last byte is left out.
    std::u16string units(size / 2, u'\0');
    // Units are little-endian, so the bytes 3D D8 give 0xD83D.
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    CheckEncode(units);
    return 0;
}
