/*
 * Converts text between UTF-16 and a code page's charset for the two Windows conversion calls.
 * Each call checks its arguments, then Measure turns the length and buffer into a Request. The
 * conversion then runs through the local UTF-8 code when the code page's charset is UTF-8, and
 * through the charset encoder or decoder otherwise. Finish appends the terminator and turns the
 * count into the int result. Every failure returns 0 with the reason left as the last error.
 */
#include "platform/CodePages.h"

#include <climits>
#include <string>

#include "platform/LastError.h"
#include "platform/posix/Charsets.h"
#include "platform/posix/Utf8.h"

namespace {

// Sets the last error and returns 0, the failure value of both conversions, so that a check can
// end in a single return.
int Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// What a conversion is asked to do: a length of -1 converts up to and including
// the terminator, which is written after the text so that no code page has to
// know it; a null buffer only counts.
struct Request {
    bool terminated;
    bool counting;
    std::size_t units;    // of the source, without the terminator
    std::size_t capacity; // for the converted text itself
};

// False when the buffer has no room even for the terminator.
template <typename Unit>
bool Measure(const Unit* text, int length, const void* buffer, int bufferSize, Request& request) {
    request.terminated = length == -1;
    request.counting = buffer == nullptr;
    request.units = request.terminated ? std::char_traits<Unit>::length(text)
                                       : static_cast<std::size_t>(length);
    request.capacity = static_cast<std::size_t>(bufferSize);
    if (!request.terminated || request.counting)
        return true;
    // Only a terminated conversion into a real buffer keeps a unit back for the terminator, and a
    // bufferSize of 0 then leaves no room at all.
    if (request.capacity == 0)
        return false;
    // Example: length -1 on "abc" with bufferSize 10 gives units 3 and capacity 9, and Finish
    // writes the terminator into the tenth unit.
    --request.capacity;
    return true;
}

// The interface's result, or 0 with the reason as the last error.
template <typename Unit>
int Finish(DWORD error, std::size_t written, bool terminated, Unit* buffer) {
    if (error != ERROR_SUCCESS)
        return Fail(error);
    // The terminator is counted whether or not it is written, so a counting call reports the size
    // the buffer needs, terminator included.
    if (terminated) {
        if (buffer != nullptr)
            buffer[written] = 0;
        ++written;
    }
    // The count is a size_t, and a result over INT_MAX has no int to be returned as.
    if (written > INT_MAX)
        return Fail(ERROR_ARITHMETIC_OVERFLOW);
    return static_cast<int>(written);
}

// Rejects a null text, a length of 0 or below -1, a negative size, a size without a buffer, and a
// buffer that is the text itself. A null buffer therefore always comes with size 0.
bool IsBadRequest(const void* text, int length, const void* buffer, int bufferSize) {
    return text == nullptr || length == 0 || length < -1 || bufferSize < 0 ||
           (buffer == nullptr && bufferSize != 0) || (buffer != nullptr && buffer == text);
}

} // namespace

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideText, int wideLength, LPSTR buffer,
                        int bufferSize, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
    if (IsBadRequest(wideText, wideLength, buffer, bufferSize))
        return Fail(ERROR_INVALID_PARAMETER);
    if (flags != 0)
        return Fail(ERROR_INVALID_FLAGS);
    const std::string charset = Platform::CharsetOfCodePage(codePage);
    // A code page whose charset is UTF-8 goes through the local encoder, and every other code page
    // goes through EncodeCharset.
    const bool ownCode = charset == "UTF-8";
    // For CP_UTF8 and CP_UTF7 a default character, or a request to report its use, is refused
    // whichever charset they map to.
    if ((codePage == CP_UTF8 || codePage == CP_UTF7) &&
        (defaultChar != nullptr || usedDefaultChar != nullptr))
        return Fail(ERROR_INVALID_PARAMETER);

    Request request{};
    if (!Measure(wideText, wideLength, buffer, bufferSize, request))
        return Fail(ERROR_INSUFFICIENT_BUFFER);

    DWORD error = ERROR_SUCCESS;
    std::size_t written = 0;
    bool usedDefault = false;
    // Counting needs only the length of the UTF-8 form, not the bytes themselves.
    if (ownCode && request.counting) {
        written = Platform::Utf8Length(wideText, request.units);
    } else if (ownCode) {
        written = Platform::EncodeUtf8(wideText, request.units, buffer, request.capacity);
        // The encoder signals a short buffer with kOutputTooSmall rather than with a partial
        // count.
        if (written == Platform::kOutputTooSmall)
            error = ERROR_INSUFFICIENT_BUFFER;
    } else {
        // Without a default character, a unit the charset cannot hold becomes '?'. A counting call
        // hands EncodeCharset its null buffer and zero capacity.
        const char replacement = defaultChar != nullptr ? *defaultChar : '?';
        error = Platform::EncodeCharset(charset, wideText, request.units, buffer, request.capacity,
                                        replacement, usedDefault, written);
    }
    // This is written even when the conversion failed. The UTF-8 path never sets usedDefault, so
    // there it always reads FALSE.
    if (usedDefaultChar != nullptr)
        *usedDefaultChar = usedDefault ? TRUE : FALSE;
    return Finish(error, written, request.terminated, buffer);
}

// Works the same way as WideCharToMultiByte, with the same checks, Request and Finish, but takes
// no default character and counts its output in UTF-16 units.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR buffer,
                        int bufferSize) {
    if (IsBadRequest(text, length, buffer, bufferSize))
        return Fail(ERROR_INVALID_PARAMETER);
    if (flags != 0)
        return Fail(ERROR_INVALID_FLAGS);
    const std::string charset = Platform::CharsetOfCodePage(codePage);
    const bool ownCode = charset == "UTF-8";

    Request request{};
    if (!Measure(text, length, buffer, bufferSize, request))
        return Fail(ERROR_INSUFFICIENT_BUFFER);

    DWORD error = ERROR_SUCCESS;
    std::size_t written = 0;
    if (ownCode && request.counting) {
        // Counting gives the number of UTF-16 units the bytes decode to.
        written = Platform::Utf16Length(text, request.units);
    } else if (ownCode) {
        written = Platform::DecodeUtf8(text, request.units, buffer, request.capacity);
        if (written == Platform::kOutputTooSmall)
            error = ERROR_INSUFFICIENT_BUFFER;
    } else {
        error = Platform::DecodeCharset(charset, text, request.units, buffer, request.capacity,
                                        written);
    }
    return Finish(error, written, request.terminated, buffer);
}
