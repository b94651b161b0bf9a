#include "tool/LogFile.h"

#include <algorithm>

#include "base/Error.h"
#include "platform/LastError.h"
#include "windows/WindowsUtils2.h"

namespace {

HANDLE OpenLog(const std::string& name) {
    // Delete sharing too: a check must never make its writer's rotation fail.
    HANDLE file = CreateFileA(name.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw Brix::Error("Unable to open the file: " + Windows::GetLastErrorText(true), false, 0,
                          0);
    return file;
}

} // namespace

LogFile::LogFile(const std::string& name) : file(OpenLog(name)), guard(file) {}

LogFile::LogFile(HANDLE file) : file(file), guard(file) {}

std::unique_ptr<LogFile> LogFile::Reopen() const {
    HANDLE again = ReOpenFile(file, GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    if (again == INVALID_HANDLE_VALUE)
        return nullptr;
    std::unique_ptr<LogFile> second(new LogFile(again));
    // Wine opens the name again rather than the file: after a rotation that would be
    // another log, which must never be read as this one.
    BY_HANDLE_FILE_INFORMATION mine{}, its{};
    if (!GetFileInformationByHandle(file, &mine) || !GetFileInformationByHandle(again, &its) ||
        mine.dwVolumeSerialNumber != its.dwVolumeSerialNumber ||
        mine.nFileIndexHigh != its.nFileIndexHigh || mine.nFileIndexLow != its.nFileIndexLow)
        return nullptr;
    return second;
}

std::uint64_t LogFile::Size() const {
    // Measured through the handle that reads it: a rotation between a look-up by name and
    // the open would otherwise lay the old log's size over the new log.
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0)
        throw Brix::Error("Unable to determine the size of the file", false, 0, 0);
    return static_cast<std::uint64_t>(size.QuadPart);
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
