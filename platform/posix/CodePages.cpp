#include "platform/CodePages.h"

#include <climits>
#include <cstring>
#include <string>

#include "platform/LastError.h"
#include "platform/posix/Charsets.h"
#include "platform/posix/Utf8.h"

namespace {

int Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// Room for the converted text itself: a terminator takes the buffer's last element.
bool TextCapacity(int bufferSize, bool counting, bool terminated, std::size_t& capacity) {
    capacity = static_cast<std::size_t>(bufferSize);
    if (!terminated || counting)
        return true;
    if (capacity == 0)
        return false;
    --capacity;
    return true;
}

// The interface's result, or 0 with the reason as the last error.
template <typename Unit>
int Finish(DWORD error, std::size_t written, bool terminated, Unit* buffer) {
    if (error != ERROR_SUCCESS)
        return Fail(error);
    if (terminated) {
        if (buffer != nullptr)
            buffer[written] = 0;
        ++written;
    }
    if (written > INT_MAX)
        return Fail(ERROR_ARITHMETIC_OVERFLOW);
    return static_cast<int>(written);
}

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
    const bool ownCode = charset == "UTF-8";
    if ((codePage == CP_UTF8 || codePage == CP_UTF7) &&
        (defaultChar != nullptr || usedDefaultChar != nullptr))
        return Fail(ERROR_INVALID_PARAMETER);

    // The terminator is written after the text, so that no code page has to know it.
    const bool terminated = wideLength == -1;
    const std::size_t units = terminated ? std::char_traits<WCHAR>::length(wideText)
                                         : static_cast<std::size_t>(wideLength);
    const bool counting = buffer == nullptr;
    std::size_t capacity = 0;
    if (!TextCapacity(bufferSize, counting, terminated, capacity))
        return Fail(ERROR_INSUFFICIENT_BUFFER);

    DWORD error = ERROR_SUCCESS;
    std::size_t written = 0;
    bool usedDefault = false;
    if (ownCode && counting) {
        written = Platform::Utf8Length(wideText, units);
    } else if (ownCode) {
        written = Platform::EncodeUtf8(wideText, units, buffer, capacity);
        if (written == Platform::kOutputTooSmall)
            error = ERROR_INSUFFICIENT_BUFFER;
    } else {
        const char replacement = defaultChar != nullptr ? *defaultChar : '?';
        error = Platform::EncodeWithIconv(charset, wideText, units, buffer, capacity, replacement,
                                          usedDefault, written);
    }
    if (usedDefaultChar != nullptr)
        *usedDefaultChar = usedDefault ? TRUE : FALSE;
    return Finish(error, written, terminated, buffer);
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR buffer,
                        int bufferSize) {
    if (IsBadRequest(text, length, buffer, bufferSize))
        return Fail(ERROR_INVALID_PARAMETER);
    if (flags != 0)
        return Fail(ERROR_INVALID_FLAGS);
    const std::string charset = Platform::CharsetOfCodePage(codePage);
    const bool ownCode = charset == "UTF-8";

    const bool terminated = length == -1;
    const std::size_t bytes = terminated ? std::strlen(text) : static_cast<std::size_t>(length);
    const bool counting = buffer == nullptr;
    std::size_t capacity = 0;
    if (!TextCapacity(bufferSize, counting, terminated, capacity))
        return Fail(ERROR_INSUFFICIENT_BUFFER);

    DWORD error = ERROR_SUCCESS;
    std::size_t written = 0;
    if (ownCode && counting) {
        written = Platform::Utf16Length(text, bytes);
    } else if (ownCode) {
        written = Platform::DecodeUtf8(text, bytes, buffer, capacity);
        if (written == Platform::kOutputTooSmall)
            error = ERROR_INSUFFICIENT_BUFFER;
    } else {
        error = Platform::DecodeWithIconv(charset, text, bytes, buffer, capacity, written);
    }
    return Finish(error, written, terminated, buffer);
}
