/*
 * Answers questions about files by name, and rewrites paths into the form the file system stores.
 * FileSize narrows the single 64-bit status taken by FileSize64. TranslateToLongPathName unifies
 * separators, leaves the drive or share prefix found by FirstComponent, then looks up each
 * component from left to right with FindFirstFileA. It splices in the stored name, so each lookup
 * uses the already translated prefix.
 */
#include "windows/Files.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/Diagnostics.h"
#include "platform/Crt.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"

bool FileExists(const char* name, bool checkAccess) {
    if (name == nullptr || *name == '\0')
        return false;
    std::string copy(name);
    // Trailing separators are stripped only from names longer than three characters, so a drive
    // root keeps its separator, and at least one character always stays. For example, "dir"
    // followed by two separators becomes "dir".
    if (copy.size() > 3)
        while (copy.size() > 1 &&
               (copy.back() == Platform::PathSeparator || copy.back() == Platform::AltPathSeparator))
            copy.pop_back();
    // The 64-bit query: a file of 2 GiB or more exists as much as any other.
    struct _stat64 status {};
    if (_stat64(copy.c_str(), &status) == 0)
        return true;
    const int error = errno;
    bool result = false;
    // Any status failure other than ENOENT is reported and counts as existing.
    if (error != ENOENT) {
        ASSERT(false);
        TRACE("FileExists: Error accessing [%s] - [%s]\n", copy.c_str(), std::strerror(error));
        result = true;
    }
    // This is reached only when the status call failed. It then also requires opening the name for
    // reading and writing; ENOENT stays false either way.
    if (checkAccess) {
        if (std::FILE* file = std::fopen(copy.c_str(), "r+"))
            std::fclose(file);
        else
            result = false;
    }
    return result;
}

bool DirectoryExists(const char* name) {
    if (name == nullptr || *name == '\0')
        return false;
    const DWORD attributes = GetFileAttributesA(name);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

long long FileSize64(const char* name) {
    struct _stat64 status {};
    if (_stat64(name, &status) != 0) {
        ASSERT_FAILED("_stat failed!");
        TRACE("File \"%s\" can not be accessed.\n", name);
        return -1;
    }
    return status.st_size;
}

int FileSize(const char* name) {
    // Decided from the 64-bit size: a C run-time's 32-bit status may wrap a large
    // size into a smaller one instead of failing.
    const long long size = FileSize64(name);
    // A 3 GiB file gives -1 here. The -1 from FileSize64 passes through unchanged.
    if (size > INT_MAX) {
        ASSERT_FAILED("_stat failed!");
        TRACE("File \"%s\" can not be accessed.\n", name);
        return -1;
    }
    return static_cast<int>(size);
}

namespace {

// Both sentinels lie beyond any index of a real path.
constexpr std::size_t kNoTranslation = std::string::npos;
constexpr std::size_t kFailed = kNoTranslation - 1;

// Where the first component to translate begins; the prefix before it stays.
std::size_t FirstComponent(const std::string& path) {
    // Returns kNoTranslation when the prefix is the whole path, kFailed for a malformed prefix,
    // and otherwise the index of the first component.
    const char separator = Platform::PathSeparator;
    if (Platform::HasDriveNames && path.size() >= 2 &&
        std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        if (path.size() == 2)
            return kNoTranslation;
        if (path[2] != separator)
            return kFailed;
        // "C:" and "C:" plus a separator translate nothing. "C:x" fails. "C:" plus a separator
        // plus "a" starts at 3.
        return path.size() == 3 ? kNoTranslation : 3;
    }
    if (path.empty() || path[0] != separator)
        return 0;
    if (path.size() == 1)
        return kNoTranslation;
    // A share path (two separators, server, separator, share, separator) keeps the server and
    // share as they are. Without the separator that ends the share, it fails.
    if (Platform::HasDriveNames && path[1] == separator) {
        const std::size_t serverEnd = path.find(separator, 2);
        if (serverEnd == std::string::npos)
            return kFailed;
        const std::size_t shareEnd = path.find(separator, serverEnd + 1);
        return shareEnd == std::string::npos ? kFailed : shareEnd + 1;
    }
    // A path starting with one separator keeps only that separator; a relative path starts at 0.
    return 1;
}

} // namespace

unsigned TranslateToLongPathName(const char* source, char* destination,
                                 unsigned destinationSize) {
    // Null arguments set ERROR_INVALID_PARAMETER and return 0.
    if (source == nullptr || destination == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string path(source);
    for (char& c : path)
        if (c == Platform::AltPathSeparator)
            c = Platform::PathSeparator;
    std::size_t start = FirstComponent(path);
    if (start == kFailed)
        return 0;
    while (start != kNoTranslation && start < path.size()) {
        const std::size_t separator = path.find(Platform::PathSeparator, start);
        WIN32_FIND_DATAA found{};
        // The search name is the prefix up to and including the current component, with earlier
        // components already translated.
        HANDLE search = FindFirstFileA(path.substr(0, separator).c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return 0;
        FindClose(search);
        const std::size_t end = separator == std::string::npos ? path.size() : separator;
        // The stored name may differ in length from the typed one, so start advances by the found
        // name's length plus its separator.
        path.replace(start, end - start, found.cFileName);
        if (separator == std::string::npos)
            break;
        start += std::strlen(found.cFileName) + 1;
    }
    const auto length = static_cast<unsigned>(path.size());
    // When the path does not fit, nothing is copied and the size needed is returned. A
    // 10-character path with a destinationSize of 10 returns 11.
    if (length >= destinationSize)
        return length + 1;
    std::memcpy(destination, path.c_str(), path.size() + 1);
    return length;
}
