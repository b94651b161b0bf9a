/*
 * Finds a temporary directory and makes unused file names in it. GetTempDirectory tries TMP, TEMP,
 * a platform variable and a platform default, in that order. It keeps the long, separator-ended
 * form in a process-wide cache, guarded by a mutex, and reuses it while the directory still
 * exists. MakeTempFileName joins that directory or a given one with the prefix, random digits and
 * the suffix, and tries again until FileExists says no. CreateTempFile creates the file
 * exclusively and, when the create finds the name already taken, starts over with a fresh name.
 */
#include "windows/Files.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <random>

#include "base/Diagnostics.h"
#include "platform/FileSystem.h"
#include "platform/NewFile.h"

namespace {

// Names past this many are not worth trying: the directory is unusable.
constexpr int kMaxNames = 100;

std::mutex& CacheLock() {
    // Allocated once and never deleted, so the lock and the cache stay usable for as long as the
    // process runs.
    static auto* lock = new std::mutex;
    return *lock;
}

std::string& Cache() {
    static auto* cache = new std::string;
    return *cache;
}

// Seeded, so that nobody can tell the next name in advance.
unsigned NextRandom() {
    // Each thread has its own generator, so drawing digits needs no lock.
    thread_local std::minstd_rand generator(std::random_device{}());
    return static_cast<unsigned>(generator());
}

std::string LongForm(const std::string& name) {
    char buffer[259] = {};
    const unsigned length = TranslateToLongPathName(name.c_str(), buffer, sizeof buffer);
    // A length of 0 means failure and 259 or more means the buffer was too small; either way the
    // name is used untranslated after the assertion.
    if (length >= 1 && length < sizeof buffer)
        return buffer;
    ASSERT_FAILED("Unable to translate to a long path name!");
    return name;
}

std::string WithSeparator(std::string directory) {
    if (directory.empty() || directory.back() != Platform::PathSeparator)
        directory += Platform::PathSeparator;
    return directory;
}

const char* FindTempDirectory() {
    for (const char* variable : {"TMP", "TEMP", Platform::TempDirectoryVariable}) {
        const char* value = std::getenv(variable);
        // DirectoryExists gives false for null, so an unset variable is simply skipped.
        if (DirectoryExists(value))
            return value;
    }
    return DirectoryExists(Platform::DefaultTempDirectory) ? Platform::DefaultTempDirectory
                                                           : nullptr;
}

} // namespace

std::string GetTempDirectory() {
    std::lock_guard<std::mutex> guard(CacheLock());
    std::string& cache = Cache();
    // A cached directory that has since been removed triggers a fresh search.
    if (!cache.empty() && DirectoryExists(cache.c_str()))
        return cache;
    const char* directory = FindTempDirectory();
    if (directory == nullptr) {
        ASSERT_FAILED("Unable to get the TEMP directory!");
        return std::string();
    }
    cache = WithSeparator(LongForm(directory));
    return cache;
}

std::string MakeTempFileName(const char* prefix, const char* directory, const char* suffix) {
    std::string base = directory == nullptr || *directory == '\0'
                           ? GetTempDirectory()
                           : LongForm(WithSeparator(directory));
    base += prefix;
    std::string candidate;
    for (int attempt = 1; attempt <= kMaxNames; ++attempt) {
        // Five digits first, then twelve names of each further length.
        const int digits = attempt == 1 ? 5 : 6 + (attempt - 2) / 12;
        candidate = base;
        for (int i = 0; i < digits; ++i)
            candidate += static_cast<char>('0' + NextRandom() % 10);
        if (suffix != nullptr)
            candidate += suffix;
        if (!FileExists(candidate.c_str(), false))
            break;
    }
    // If every attempt finds an existing file, the last candidate is returned anyway.
    return candidate;
}

std::FILE* CreateTempFile(const char* prefix, const char* directory, const char* suffix,
                          std::string& name) {
    for (int attempt = 0; attempt < kMaxNames; ++attempt) {
        name = MakeTempFileName(prefix, directory, suffix);
        if (std::FILE* file = Platform::CreateNewPrivateFile(name.c_str()))
            return file;
        // Only a name taken between the check and the create is retried; any other failure ends
        // the search at once.
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}
