#pragma once
// The trace log file: the sink behind every trace message and report. It is off
// until StartLoggingIfNecessary names a file that exists; each message then
// becomes one record appended to that file, stamped with the local time and the
// process and thread ids, and the file is kept under its size limit by cutting
// off its oldest lines.

#include <string>

#include "platform/Crt.h"

namespace LogTrace {

// Turns logging on into fileName when that file exists, with a limit of
// maxSizeKB kilobytes; 0 or less means no limit. A name that is missing or
// names no file leaves the sink as it was.
void StartLoggingIfNecessary(const char* fileName, int maxSizeKB);

// Appends one record; length -1 (or any negative) measures text up to its
// terminator. A message that comes while another record is being written, on
// any thread, is dropped. Never throws Brix::Error.
void Write(const char* text, int length);

// "MM/DD/YY hh:mm:ss.mmm" in local time, or an empty text when the local time
// cannot be formed.
std::string TimeStamp();
// The same for a given clock reading.
std::string TimeStamp(const struct __timeb64& now);

// A name makes Write the sink of every trace message and report; an empty
// name turns the sink off.
void SetLogFileName(const char* fileName);
// Kilobytes; 0 or less means no limit, and a limit too large for the 32-bit
// file size is held just below it, so the log always stays measurable.
void SetMaxLogFileSize(int maxSizeKB);

} // namespace LogTrace
