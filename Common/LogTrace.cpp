#include "Common/LogTrace.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/Diagnostics.h"
#include "base/Error.h"
#include "base/Sentry.h"
#include "platform/AfxSync.h"
#include "platform/ProcessIds.h"
#include "windows/Files.h"
#include "windows/WindowsUtils.h"

namespace {

// A log may pass its limit by one record before it is cut; held this far below
// the largest 32-bit size, it can always still be measured.
constexpr std::int64_t kLargestLimit = INT32_MAX - 64 * 1024;

std::atomic<bool> traceEnabled{true};
std::atomic<bool> loggingOn{false};
std::atomic<int> maxLogFileSize{5000 * 1024};

// Read and changed only under the log mutex.
std::string& LogFileName() {
    static auto* name = new std::string;
    return *name;
}

// Made once even when threads race to it, and never destroyed: records may
// come until the process ends.
CMutex& LogMutex() {
    static auto* mutex = new CMutex;
    return *mutex;
}

// Messages made while a record is written, on any thread, are dropped.
class TraceDisabled {
  public:
    TraceDisabled() { traceEnabled.store(false, std::memory_order_relaxed); }
    ~TraceDisabled() { traceEnabled.store(true, std::memory_order_relaxed); }
    TraceDisabled(const TraceDisabled&) = delete;
    TraceDisabled& operator=(const TraceDisabled&) = delete;
};

void Put(std::FILE* file, const char* bytes, std::size_t size) {
    std::fwrite(bytes, 1, size, file);
}

} // namespace

void LogTrace::StartLoggingIfNecessary(const char* fileName, int maxSizeKB) {
    if (fileName == NULL || *fileName == 0) {
        ASSERT(fileName != NULL && *fileName != 0);
        TRACE("LogTrace::StartLoggingIfNecessary: File name is not blank -- logging to file is "
              "disabled.\n");
        return;
    }
    if (!FileExists(fileName, false)) {
        TRACE("LogTrace::StartLoggingIfNecessary: File [%s] is not accessible -- logging to file "
              "is disabled.\n",
              fileName);
        return;
    }
    SetLogFileName(fileName);
    SetMaxLogFileSize(maxSizeKB);
    TRACE("\n=======================================================================\n");
    TRACE("LogTrace::StartLoggingIfNecessary: Logging to file [%s].\n", fileName);
}

void LogTrace::Write(const char* text, int length) {
    if (!traceEnabled.load(std::memory_order_relaxed))
        return;
    if (!loggingOn.load(std::memory_order_acquire))
        return;
    if (text == nullptr || *text == '\0')
        return;
    CMutex& mutex = LogMutex();
    // Without the mutex, or when its wait fails, records could interleave: drop this one.
    if (mutex.m_hObject == nullptr)
        return;
    Windows::SingleLock lock(&mutex, true, true);
    if (!lock.IsLocked())
        return;
    TraceDisabled disabled;
    const std::string& name = LogFileName();
    if (name.empty())
        return;
    const int limit = maxLogFileSize.load(std::memory_order_relaxed);
    if (limit > 0 && FileExists(name.c_str(), false)) {
        try {
            ShrinkFileIfNecessary(name, limit, static_cast<DWORD>(limit * 0.9), "\n");
        } catch (const Brix::Error&) {
            return;
        }
    }
    std::FILE* file = std::fopen(name.c_str(), "a+");
    if (file == nullptr)
        return;
    CloseFileSentry closeFile(file, true);
    std::string stamp = TimeStamp();
    if (!stamp.empty()) {
        stamp += ' ';
        Put(file, stamp.data(), stamp.size());
    }
    char ids[32] = {};
    std::snprintf(ids, sizeof ids, "[%4d/%4d] ", static_cast<int>(GetCurrentProcessId()),
                  static_cast<int>(GetCurrentThreadId()));
    Put(file, ids, std::strlen(ids));
    Put(file, text, length < 0 ? std::strlen(text) : static_cast<std::size_t>(length));
    std::fflush(file);
}

std::string LogTrace::TimeStamp() {
    struct __timeb64 now {};
    _ftime64(&now);
    return TimeStamp(now);
}

std::string LogTrace::TimeStamp(const struct __timeb64& now) {
    const struct tm* localTime = _localtime64(&now.time);
    if (localTime == NULL) {
        ASSERT(localTime != NULL);
        return std::string();
    }
    int year = localTime->tm_year;
    if (year >= 100)
        year %= 100;
    char buffer[128] = {};
    std::snprintf(buffer, sizeof buffer, "%.02d/%.02d/%.02d %.02d:%.02d:%.02d.%.03d",
                  localTime->tm_mon + 1, localTime->tm_mday, year, localTime->tm_hour,
                  localTime->tm_min, localTime->tm_sec, static_cast<int>(now.millitm));
    return buffer;
}

void LogTrace::SetLogFileName(const char* fileName) {
    {
        // Under the log mutex, so that no record is written to half a name.
        Windows::SingleLock lock(&LogMutex(), true, false);
        LogFileName() = fileName != nullptr ? fileName : "";
        loggingOn.store(!LogFileName().empty(), std::memory_order_release);
    }
    // Reports go nowhere until there is a file to write them to.
    if (fileName != nullptr && *fileName != '\0')
        Brix::SetTraceSink(&Write);
}

void LogTrace::SetMaxLogFileSize(int maxSizeKB) {
    const std::int64_t bytes = std::int64_t{maxSizeKB} * 1024;
    const std::int64_t limit = bytes <= 0 ? 0 : std::min(bytes, kLargestLimit);
    maxLogFileSize.store(static_cast<int>(limit), std::memory_order_relaxed);
}
