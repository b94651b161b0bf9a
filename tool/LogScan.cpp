#include "tool/LogScan.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <new>

#include "base/Diagnostics.h"
#include "base/Error.h"
#include "platform/FileRead.h"
#include "platform/LastError.h"
#include "tool/BlockWalk.h"
#include "tool/LineMatch.h"
#include "tool/StringSieve.h"
#include "windows/HandleSentry.h"
#include "windows/WindowsUtils2.h"

namespace {

// Reads at an offset through the handle; fewer bytes only at the end of the file.
std::size_t ReadAt(HANDLE file, std::uint64_t offset, char* bytes, std::size_t wanted) {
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

} // namespace

int ScanLogFromBottom(const std::string& fileName, const std::vector<std::string>& errorStrings,
                      const std::vector<std::string>& okStrings, bool verbose) {
    // Delete sharing too: a check must never make its writer's rotation fail.
    HANDLE file = CreateFileA(fileName.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw Brix::Error("Unable to open the file: " + Windows::GetLastErrorText(true), false, 0,
                          0);
    Windows::HandleSentry fileSentry(file);
    // Measured through the handle that reads it: a rotation between a look-up by name and
    // the open would otherwise lay the old log's size over the new log.
    LARGE_INTEGER measured{};
    if (!GetFileSizeEx(file, &measured) || measured.QuadPart < 0)
        throw Brix::Error("Unable to determine the size of the file", false, 0, 0);
    const long long size = measured.QuadPart;
    if (size == 0) {
        if (verbose)
            std::printf("File \"%s\" is empty.\n\n", fileName.c_str());
        return 0;
    }

    LineSignal signal;
    signal.connect(sigc::bind(sigc::ptr_fun(&MatchLine), std::cref(errorStrings),
                              std::cref(okStrings), verbose));
    long long lineCounter = 0;
    int result = 0;
    try {
        // Lines that hold none of the strings are counted without going to the matcher.
        const StringSieve sieve(errorStrings, okStrings);
        // Only the bytes measured are walked: lines appended since belong to the next check.
        result = WalkBlocksFromBottom(
            [file](std::uint64_t offset, char* bytes, std::size_t wanted) {
                return ReadAt(file, offset, bytes, wanted);
            },
            static_cast<std::uint64_t>(size), signal, lineCounter, BlockSizes{}, &sieve);
    } catch (const std::bad_alloc&) {
        throw Brix::Error("Unable to open/read the file: " +
                              Windows::GetSystemErrorText(ERROR_NOT_ENOUGH_MEMORY, true),
                          false, 0, 0);
    }
    if (verbose)
        std::printf("Processed %lld lines from the bottom of the file.\n", lineCounter);
    return result;
}
