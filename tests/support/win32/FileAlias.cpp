/*
 * Holds the file open for reading while letting others read and write it, and uses the file's own
 * path as its name when the open succeeded.
 */
#include "tests/support/FileAlias.h"

#include "platform/Win32.h"

FileAlias::FileAlias(const std::string& file)
    : handle(reinterpret_cast<std::intptr_t>(
          CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))) {
    if (reinterpret_cast<HANDLE>(handle) != INVALID_HANDLE_VALUE)
        name = file;
}

FileAlias::~FileAlias() {
    if (reinterpret_cast<HANDLE>(handle) != INVALID_HANDLE_VALUE)
        CloseHandle(reinterpret_cast<HANDLE>(handle));
}
