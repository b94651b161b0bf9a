#pragma once
// The rotated predecessors of a log: the files that its rotator made of it.

#include <cstddef>
#include <string>
#include <vector>

// Whether `name` is what a rotator calls an earlier part of the log named `log` (both last
// components): the log's name with a number or a date after '.', '-' or '_' (app.log.1,
// app.log-20261213, app.log.2026-12-13), or that number or date before the log's extension
// (orders-20261213.log, orders.1.log); either may be compressed (app.log.2.gz).
bool IsPredecessorName(const std::string& log, const std::string& name);

// Whether the file is compressed with gzip, by its name.
bool IsGzipName(const std::string& name);

// Whether the name says the file is compressed by some other means, which cannot be read.
bool IsOtherCompressedName(const std::string& name);

// Up to `count` predecessors of the log at path `log`, newest last write first: those in its
// folder and in `rotatedFolder` (when given), and those of `earlierNames` (the names the log
// had on earlier days), or their .gz, that exist. Beside the log, a name that another log may
// bear (orders-2.log) is taken only when its file was last written before the log was created;
// in `rotatedFolder`, every name is. Throws Brix::Error when a folder cannot be listed.
std::vector<std::string> FindPredecessors(const std::string& log,
                                          const std::vector<std::string>& earlierNames,
                                          std::size_t count, const std::string& rotatedFolder = "");
