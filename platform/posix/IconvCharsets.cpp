#include "platform/posix/Charsets.h"

#include <cerrno>
#include <iconv.h>

#include "platform/CodePages.h"
#include "platform/LastError.h"
#include "platform/posix/CharsetNames.h"
#include "platform/posix/Utf8.h"

namespace Platform {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
// iconv's name for the platform's wchar_t, which holds one code point here.
const char* const kCodePoints = "WCHAR_T";
constexpr std::size_t kChunk = 1024;

class Converter {
  public:
    Converter(const char* to, const char* from) : handle(iconv_open(to, from)) {}
    ~Converter() {
        if (handle != kNoConverter)
            iconv_close(handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool IsOpen() const { return handle != kNoConverter; }
    // One iconv call; returns 0 or its errno. Null input returns to the initial shift state.
    int Step(char** in, std::size_t* inLeft, char** out, std::size_t* outLeft) {
        return iconv(handle, in, inLeft, out, outLeft) == static_cast<std::size_t>(-1) ? errno : 0;
    }

  private:
    iconv_t handle;
};

// Where encoded bytes go: the caller's buffer, or a scratch area that is only counted.
class ByteOutput {
  public:
    ByteOutput(char* buffer, std::size_t capacity) : buffer(buffer), capacity(capacity) {}

    // Converts as much as fits; returns 0 or the errno that stopped it.
    int Convert(Converter& converter, char** in, std::size_t* inLeft) {
        for (;;) {
            char* start = buffer != nullptr ? buffer + count : scratch;
            std::size_t left = buffer != nullptr ? capacity - count : sizeof scratch;
            char* at = start;
            const int error = converter.Step(in, inLeft, &at, &left);
            count += static_cast<std::size_t>(at - start);
            if (error != E2BIG || buffer != nullptr)
                return error;
        }
    }
    bool Put(char byte) {
        if (buffer != nullptr) {
            if (count == capacity)
                return false;
            buffer[count] = byte;
        }
        ++count;
        return true;
    }
    std::size_t Count() const { return count; }

  private:
    char* buffer;
    std::size_t capacity;
    std::size_t count = 0;
    char scratch[256];
};

} // namespace

std::string CharsetOfCodePage(UINT codePage) {
    const std::string charset = CharsetNamedBy(codePage);
    if (codePage == CP_ACP && charset != "UTF-8" &&
        !Converter(kCodePoints, charset.c_str()).IsOpen())
        return "UTF-8";
    return charset;
}

DWORD EncodeCharset(const std::string& charset, const char16_t* text, std::size_t units, char* out,
                    std::size_t capacity, char defaultChar, bool& usedDefault,
                    std::size_t& written) {
    Converter converter(charset.c_str(), kCodePoints);
    if (!converter.IsOpen())
        return ERROR_INVALID_PARAMETER;
    ByteOutput output(out, capacity);
    wchar_t chunk[kChunk];
    for (std::size_t i = 0; i < units;) {
        std::size_t count = 0;
        while (count < kChunk && i < units)
            chunk[count++] = static_cast<wchar_t>(NextUtf16CodePoint(text, units, i));
        char* in = reinterpret_cast<char*>(chunk);
        std::size_t inLeft = count * sizeof(wchar_t);
        while (inLeft > 0) {
            const int error = output.Convert(converter, &in, &inLeft);
            if (error == EILSEQ) {
                // Leave any shifted state first, so that the default character reads as itself.
                if (output.Convert(converter, nullptr, nullptr) != 0 || !output.Put(defaultChar))
                    return ERROR_INSUFFICIENT_BUFFER;
                usedDefault = true;
                in += sizeof(wchar_t);
                inLeft -= sizeof(wchar_t);
            } else if (error == E2BIG) {
                return ERROR_INSUFFICIENT_BUFFER;
            } else if (error != 0) {
                return ERROR_INVALID_PARAMETER;
            }
        }
    }
    if (output.Convert(converter, nullptr, nullptr) != 0)
        return ERROR_INSUFFICIENT_BUFFER;
    written = output.Count();
    return ERROR_SUCCESS;
}

DWORD DecodeCharset(const std::string& charset, const char* text, std::size_t bytes, char16_t* out,
                    std::size_t capacity, std::size_t& written) {
    Converter converter(kCodePoints, charset.c_str());
    if (!converter.IsOpen())
        return ERROR_INVALID_PARAMETER;
    std::size_t count = 0;
    auto emit = [&](char32_t c) {
        const std::size_t units = Utf16Units(c);
        if (out != nullptr) {
            if (capacity - count < units)
                return false;
            PutUtf16(c, out + count);
        }
        count += units;
        return true;
    };
    char* in = const_cast<char*>(text);
    std::size_t inLeft = bytes;
    // The text, then one step without input: a set that combines a letter with the accent after
    // it holds the last letter back until told that the text ends.
    for (bool ended = false; !ended;) {
        ended = inLeft == 0;
        wchar_t chunk[kChunk];
        char* at = reinterpret_cast<char*>(chunk);
        std::size_t left = sizeof chunk;
        const int error = ended ? converter.Step(nullptr, nullptr, &at, &left)
                                : converter.Step(&in, &inLeft, &at, &left);
        for (const wchar_t* c = chunk; c < reinterpret_cast<wchar_t*>(at); ++c)
            if (!emit(static_cast<char32_t>(*c)))
                return ERROR_INSUFFICIENT_BUFFER;
        if (!ended && (error == EILSEQ || error == EINVAL)) {
            // An unknown byte is skipped alone; an incomplete sequence ends the text.
            if (!emit(0xFFFD))
                return ERROR_INSUFFICIENT_BUFFER;
            const std::size_t skipped = error == EILSEQ ? 1 : inLeft;
            in += skipped;
            inLeft -= skipped;
        } else if (error != 0 && (ended || error != E2BIG)) {
            return ERROR_INVALID_PARAMETER;
        }
    }
    written = count;
    return ERROR_SUCCESS;
}

} // namespace Platform
