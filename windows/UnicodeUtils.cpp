/*
 * Converts text between UTF-16, UTF-8 and the ANSI code page using WideCharToMultiByte and
 * MultiByteToWideChar. Each conversion calls the system twice: first with no buffer to learn the
 * count, then into a new[] array one element larger. An ArrayMemorySentry holds that array until
 * it is complete, then detaches it to the caller. The UnicodeToMBStr family reports failures
 * through assertions and traces and keeps the system's error as the last error. The UTF-8 routines
 * throw a Brix::Error built from that error instead. UTF-8 to ANSI passes through UTF-16 in two
 * steps.
 */
#include "windows/UnicodeUtils.h"

#include "base/Diagnostics.h"
#include "base/Error.h"
#include "base/Sentry.h"
#include "platform/LastError.h"
#include "windows/WindowsUtils2.h"

namespace {

// Traces the failure of `operation` with the text of `error`, which stays the last error.
void TraceFailure(const char* operation, DWORD error) {
    TRACE("%s: Failed: [%s]\n", operation, Windows::GetSystemErrorText(error, true).c_str());
    // Set again after tracing, because building the text and tracing may change the last error
    // that callers of the non-throwing routines read.
    SetLastError(error);
}

[[noreturn]] void ThrowFailure(DWORD error) {
    throw Brix::Error(Windows::GetSystemErrorText(error, true), false, 0, 0);
}

// Only -1 means "up to the terminator": some systems read any negative length
// so, and would convert more than the caller gave. Others refuse it, as this does.
bool IsValidLength(int length) {
    // Counts of 0 or more and -1 pass; -2 fails and leaves ERROR_INVALID_PARAMETER as the last
    // error for the caller's failure path.
    if (length >= -1)
        return true;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

} // namespace

void UnicodeToMBStr(UINT codePage, char** buffer, int* length, const WCHAR* wstr, int wlength) {
    *buffer = nullptr;
    *length = 0;
    ASSERT(wstr != NULL);
    // Null or zero-length input leaves the outputs null and 0 without any trace.
    if (wstr == nullptr || wlength == 0)
        return;
    // An invalid length yields 0 here, so it takes the same failure path as a conversion the
    // system refuses.
    const int needed = IsValidLength(wlength) ? WideCharToMultiByte(codePage, 0, wstr, wlength,
                                                                    nullptr, 0, nullptr, nullptr)
                                              : 0;
    if (needed == 0) {
        const DWORD error = GetLastError();
        ASSERT_FAILED("WideCharToMultiByte failed (0)");
        TraceFailure("UnicodeToMBStr", error);
        return;
    }
    // The one extra zero-initialized char leaves room for a terminator past the converted count.
    ArrayMemorySentry<char> bytes(new char[static_cast<std::size_t>(needed) + 1]());
    BOOL defaultUsed = FALSE;
    // UTF-7 and UTF-8 can write every character, and Windows refuses the flag for them.
    const bool canLackCharacters = codePage != CP_UTF7 && codePage != CP_UTF8;
    if (WideCharToMultiByte(codePage, 0, wstr, wlength, bytes.Resource(), needed, nullptr,
                            canLackCharacters ? &defaultUsed : nullptr) == 0) {
        const DWORD error = GetLastError();
        ASSERT_FAILED("WideCharToMultiByte failed (1)");
        TraceFailure("UnicodeToMBStr", error);
        return;
    }
    ASSERT(!defaultUsed && "A Unicode character failed to me mapped to multi-byte!");
    // With wlength -1 the converted bytes already end in a terminator that needed counts; this
    // extra one terminates the explicit-length case.
    bytes.Resource()[needed] = '\0';
    *buffer = bytes.Resource();
    *length = needed;
    // Detach comes last, so every early return frees the array through the sentry.
    bytes.Detach();
}

void UnicodeToMBStr(char** buffer, int* length, const WCHAR* wstr, int wlength) {
    UnicodeToMBStr(CP_ACP, buffer, length, wstr, wlength);
}

char* UnicodeToMBStr(UINT codePage, const WCHAR* wstr, int wlength) {
    char* buffer = nullptr;
    int length = 0;
    UnicodeToMBStr(codePage, &buffer, &length, wstr, wlength);
    return buffer;
}

char* UnicodeToMBStr(const WCHAR* wstr, int wlength) {
    return UnicodeToMBStr(CP_ACP, wstr, wlength);
}

std::string UnicodeToMBString(UINT codePage, const WCHAR* wstr, int wlength) {
    ArrayMemorySentry<char> buffer(UnicodeToMBStr(codePage, wstr, wlength));
    // Built from a C string, so any text after an embedded zero is dropped.
    return buffer.Resource() != nullptr ? std::string(buffer.Resource()) : std::string();
}

WCHAR* MBStrToUnicode(const char* str) {
    ASSERT(str);
    if (str == nullptr)
        return nullptr;
    // The -1 length makes the count include the terminator; for "" it is 1, giving a one-element
    // array that holds only zero.
    const int needed = MultiByteToWideChar(CP_ACP, 0, str, -1, nullptr, 0);
    auto* wide = new WCHAR[static_cast<std::size_t>(needed) + 1]();
    MultiByteToWideChar(CP_ACP, 0, str, -1, wide, needed);
    wide[needed] = 0;
    return wide;
}

std::basic_string<WCHAR> MBStrToUnicodeString(const char* str) {
    ArrayMemorySentry<WCHAR> wide(MBStrToUnicode(str));
    return wide.Resource() != nullptr ? std::basic_string<WCHAR>(wide.Resource())
                                      : std::basic_string<WCHAR>();
}

void ToUTF8(std::string& utf8, const char* str) {
    ASSERT(str != NULL);
    // Empty input clears the output instead of keeping the old text.
    if (str == nullptr || *str == '\0') {
        utf8.clear();
        return;
    }
    ArrayMemorySentry<WCHAR> wide(MBStrToUnicode(str));
    if (wide.Resource() == nullptr) {
        ASSERT_FAILED("Unable to convert to UNICODE");
        throw Brix::Error("Unable to convert to UNICODE", false, 0, 0);
    }
    // The length excludes the terminator, so needed counts text bytes only and the byte array
    // needs no terminator; assign below takes the count.
    const int wlength = static_cast<int>(std::char_traits<WCHAR>::length(wide.Resource()));
    const int needed =
        WideCharToMultiByte(CP_UTF8, 0, wide.Resource(), wlength, nullptr, 0, nullptr, nullptr);
    if (needed == 0) {
        const DWORD error = GetLastError();
        ASSERT_FAILED("WideCharToMultiByte failed (0)");
        TraceFailure("ToUTF8", error);
        ThrowFailure(error);
    }
    ArrayMemorySentry<char> bytes(new char[static_cast<std::size_t>(needed)]);
    if (WideCharToMultiByte(CP_UTF8, 0, wide.Resource(), wlength, bytes.Resource(), needed, nullptr,
                            nullptr) == 0) {
        const DWORD error = GetLastError();
        ASSERT_FAILED("WideCharToMultiByte failed (1)");
        TraceFailure("ToUTF8", error);
        ThrowFailure(error);
    }
    // The output changes only after both conversions succeed, so a throw leaves the caller's old
    // text in place.
    utf8.assign(bytes.Resource(), static_cast<std::size_t>(needed));
}

std::string ToUTF8(const char* str) {
    std::string utf8;
    ToUTF8(utf8, str);
    return utf8;
}

std::string ToUTF8(const std::string& text) {
    return ToUTF8(text.c_str());
}

void UTF8ToUnicode(WCHAR** wstr, int* wlength, const char* str, int length) {
    *wstr = nullptr;
    *wlength = 0;
    ASSERT(str != NULL);
    // Empty or null input gives a fresh one-element zero array with count 0, so the caller
    // releases it like any other result.
    if (str == nullptr || *str == '\0') {
        *wstr = new WCHAR[1]();
        return;
    }
    const int needed =
        IsValidLength(length) ? MultiByteToWideChar(CP_UTF8, 0, str, length, nullptr, 0) : 0;
    if (needed == 0) {
        const DWORD error = GetLastError();
        ASSERT_FAILED("MultiByteToWideChar failed (0)");
        TraceFailure("UTF8ToUnicode", error);
        ThrowFailure(error);
    }
    ArrayMemorySentry<WCHAR> wide(new WCHAR[static_cast<std::size_t>(needed) + 1]);
    if (MultiByteToWideChar(CP_UTF8, 0, str, length, wide.Resource(), needed) == 0) {
        const DWORD error = GetLastError();
        ASSERT_FAILED("MultiByteToWideChar failed (1)");
        TraceFailure("UTF8ToUnicode", error);
        ThrowFailure(error);
    }
    // The terminator goes past the count; with length -1 the count already includes the converted
    // terminator.
    wide.Resource()[needed] = 0;
    *wstr = wide.Resource();
    *wlength = needed;
    wide.Detach();
}

std::basic_string<WCHAR> UTF8ToUnicode(const char* str, int length) {
    ASSERT(str != NULL);
    if (str == nullptr || *str == '\0')
        return std::basic_string<WCHAR>();
    ArrayMemorySentry<WCHAR> wide;
    int wlength = 0;
    // The callee writes the array straight into the sentry, so it is freed when this function
    // returns.
    UTF8ToUnicode(&wide.Resource(), &wlength, str, length);
    return std::basic_string<WCHAR>(wide.Resource(), static_cast<std::size_t>(wlength));
}

std::string UTF8ToMBStr(const char* str, int length) {
    const std::basic_string<WCHAR> wide = UTF8ToUnicode(str, length);
    // A length of -1 converts up to the wide terminator; a failed conversion yields null and so
    // empty text.
    ArrayMemorySentry<char> buffer(UnicodeToMBStr(CP_ACP, wide.c_str(), -1));
    return buffer.Resource() != nullptr ? std::string(buffer.Resource()) : std::string();
}

void UTF8ToMBStr(char** buffer, int* outLength, const char* str, int length) {
    ArrayMemorySentry<WCHAR> wide;
    int wlength = 0;
    UTF8ToUnicode(&wide.Resource(), &wlength, str, length);
    // The ANSI count follows wlength, so it includes a terminator only when the UTF-8 length was
    // -1.
    UnicodeToMBStr(CP_ACP, buffer, outLength, wide.Resource(), wlength);
}
