#pragma once
// What a walk of a log's history is asked to do: which files it may read beyond the log, and how.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tool/read/GzipLog.h"
#include "tool/read/LogEncoding.h"

struct HistoryRequest {
    std::string log;
    std::size_t rotated = 0;               // how many predecessors may be walked
    std::vector<std::string> earlierNames; // the log's names on earlier days (date macros)
    std::string rotatedFolder;             // a folder of predecessors the user named
    std::int64_t maxAge = 0;               // seconds since the last write; 0: any age
    std::int64_t now = 0;                  // seconds since 1970, for maxAge
    PassedLines* passed = nullptr;         // what a counting slot goes on past, for .gz files
    LogEncoding encoding = LogEncoding::Auto; // how the files without the mark are read
};
