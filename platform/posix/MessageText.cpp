/*
 * Gives the system's message text for an error code from a fixed table, copying it into the
 * caller's buffer in the manner of FormatMessageA; an unknown code or too small a buffer fails
 * with the last error set.
 */
#include "platform/MessageText.h"

#include <cstring>

#include "platform/LastError.h"

namespace {

struct MessageEntry {
    DWORD code;
    const char* text;
};

// Every code that the layer can set has a text here, in the system's own style:
// a sentence with a final period and a line end, which callers trim.
const MessageEntry kMessages[] = {
    {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
    {ERROR_INVALID_FUNCTION, "The function is not valid for this object.\r\n"},
    {ERROR_FILE_NOT_FOUND, "The file cannot be found.\r\n"},
    {ERROR_PATH_NOT_FOUND, "The path cannot be found.\r\n"},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many files are open.\r\n"},
    {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, "The handle is not valid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, "There is not enough memory to complete the operation.\r\n"},
    {ERROR_NO_MORE_FILES, "There are no more files.\r\n"},
    {ERROR_WRITE_PROTECT, "The medium is write-protected.\r\n"},
    {ERROR_NOT_READY, "The device that holds the file is not ready.\r\n"},
    {ERROR_SEEK, "The device cannot be read at a chosen position.\r\n"},
    {ERROR_GEN_FAILURE, "The system reported a failure that has no more specific text.\r\n"},
    {ERROR_SHARING_VIOLATION, "The file is in use by another process.\r\n"},
    {ERROR_HANDLE_EOF, "The end of the file has been reached.\r\n"},
    {ERROR_UNEXP_NET_ERR, "The network failed while the file was in use.\r\n"},
    {ERROR_NETNAME_DELETED, "The file is no longer available on its network share.\r\n"},
    {ERROR_FILE_EXISTS, "The file exists.\r\n"},
    {ERROR_INVALID_PARAMETER, "A parameter is not valid.\r\n"},
    {ERROR_DISK_FULL, "There is not enough space on the disk.\r\n"},
    {ERROR_SEM_TIMEOUT, "The device did not answer in time.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed is too small.\r\n"},
    {ERROR_INVALID_NAME, "The file name, directory name or volume label is not valid.\r\n"},
    {ERROR_MOD_NOT_FOUND, "The module is not loaded in this process.\r\n"},
    {ERROR_BUSY, "The resource is busy.\r\n"},
    {ERROR_FILENAME_EXCED_RANGE, "The file name is too long.\r\n"},
    {ERROR_NOT_OWNER, "The caller does not own the mutex.\r\n"},
    {ERROR_MR_MID_NOT_FOUND, "No text is known for the message number.\r\n"},
    {ERROR_ARITHMETIC_OVERFLOW, "The value is too large for the result.\r\n"},
    {ERROR_INVALID_FLAGS, "The flags are not valid for this call.\r\n"},
    {ERROR_FILE_INVALID, "The file was changed by another program and is no longer valid.\r\n"},
    {ERROR_NO_UNICODE_TRANSLATION,
     "The target code page has no mapping for a character of the text.\r\n"},
    {ERROR_IO_DEVICE, "The device failed to read or write the data.\r\n"},
    {ERROR_FILE_CORRUPT, "The file system reports the file as damaged and unreadable.\r\n"},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, "The file carries no version information.\r\n"},
    {ERROR_INVALID_THREAD_ID, "The thread has no message queue.\r\n"},
    {ERROR_CANT_RESOLVE_FILENAME, "The name of the file cannot be resolved.\r\n"},
};

// A linear search of the table; null when the code has no entry, which the caller reports as
// ERROR_MR_MID_NOT_FOUND.
const char* FindMessage(DWORD code) {
    for (const MessageEntry& entry : kMessages)
        if (entry.code == code)
            return entry.text;
    return nullptr;
}

} // namespace

// The language and arguments are ignored and no inserts are expanded: each text is returned
// exactly as stored.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD /*languageId*/,
                     LPSTR buffer, DWORD size, va_list* /*arguments*/) {
    // Only a system message into a buffer the caller supplies is accepted; flags beyond
    // FORMAT_MESSAGE_FROM_SYSTEM are not looked at.
    if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || source != nullptr || buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The code is looked up before the size is checked, so an unknown code reports
    // ERROR_MR_MID_NOT_FOUND even with a tiny buffer.
    const char* text = FindMessage(messageId);
    if (text == nullptr) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    std::size_t length = std::strlen(text);
    // The size counts the closing null, so a text fits only when shorter than size: "Access is
    // denied.\r\n" is 19 characters and needs a size of at least 20.
    if (length >= size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        // Nothing is copied on failure, not even part of the text.
        return 0;
    }
    // The copy includes the null, while the returned count leaves it out: 19 in the example above.
    std::memcpy(buffer, text, length + 1);
    return static_cast<DWORD>(length);
}
