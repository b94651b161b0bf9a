#include "tool/read/LogFile.h"

#include <algorithm>

#include "base/Error.h"
#include "platform/Handles.h"
#include "platform/LastError.h"
#include "windows/WindowsUtils2.h"

namespace {

HANDLE OpenLog(const std::string& name) {
    // Delete sharing too: a check must never make its writer's rotation fail.
    HANDLE file = CreateFileA(name.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        throw Brix::Error("Unable to open the file: " + Windows::GetSystemErrorText(error, true),
                          false, static_cast<std::int32_t>(error), 0);
    }
    // A pipe, a socket or a device has no bottom to read up from: taken as a log it would
    // read as empty, and answer that all is well.
    const DWORD type = GetFileType(file);
    if (type == FILE_TYPE_DISK)
        return file;
    CloseHandle(file);
    throw Brix::Error(type == FILE_TYPE_CHAR
                          ? "Unable to read the file: it is a device, not a log file"
                          : "Unable to read the file: it is a pipe or a socket, not a log file",
                      false, 0, 0);
}

} // namespace

bool IsMissingFile(const Brix::Error& openFailure) {
    const auto error = static_cast<DWORD>(openFailure.Code());
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

LogFile::LogFile(const std::string& name) : file(OpenLog(name)), guard(file) {}

LogFile::LogFile(HANDLE file) : file(file), guard(file) {}

std::unique_ptr<LogFile> LogFile::Reopen() const {
    HANDLE again = ReOpenFile(file, GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    if (again == INVALID_HANDLE_VALUE)
        return nullptr;
    std::unique_ptr<LogFile> second;
    try {
        second.reset(new LogFile(again));
    } catch (...) {
        CloseHandle(again);
        throw;
    }
    // Wine opens the name again rather than the file: after a rotation that would be
    // another log, which must never be read as this one.
    BY_HANDLE_FILE_INFORMATION mine{}, its{};
    if (!GetFileInformationByHandle(file, &mine) || !GetFileInformationByHandle(again, &its) ||
        mine.dwVolumeSerialNumber != its.dwVolumeSerialNumber ||
        mine.nFileIndexHigh != its.nFileIndexHigh || mine.nFileIndexLow != its.nFileIndexLow)
        return nullptr;
    return second;
}

std::pair<std::uint64_t, std::uint64_t> LogFile::Identity() const {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information))
        return {0, 0};
    return {information.dwVolumeSerialNumber,
            (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

std::uint64_t LogFile::Size() const {
    // Measured through the handle that reads it: a rotation between a look-up by name and
    // the open would otherwise lay the old log's size over the new log.
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0)
        throw Brix::Error("Unable to determine the size of the file", false, 0, 0);
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::int64_t LogFile::LastWriteTime() const {
    FILETIME written{};
    if (!GetFileTime(file, nullptr, nullptr, &written))
        throw Brix::Error("Unable to determine when the file was last written: " +
                              Windows::GetLastErrorText(true),
                          false, 0, 0);
    const std::uint64_t steps =
        (std::uint64_t{written.dwHighDateTime} << 32) | written.dwLowDateTime;
    // From 100-nanosecond steps since 1601 to seconds since 1970.
    return static_cast<std::int64_t>(steps / 10000000U) - 11644473600LL;
}

std::size_t LogFile::ReadAt(std::uint64_t offset, char* bytes, std::size_t wanted) const {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const auto asked = static_cast<DWORD>(std::min<std::size_t>(wanted, DWORD{1} << 30));
    DWORD got = 0;
    if (ReadFile(file, bytes, asked, &got, &where))
        return got;
    if (GetLastError() == ERROR_HANDLE_EOF)
        return 0;
    throw Brix::Error("Unable to open/read the file: " + Windows::GetLastErrorText(true), false, 0,
                      0);
}

void LogFile::WillRead(std::uint64_t offset, std::uint64_t size) const {
    Platform::WillRead(file, offset, size);
}
