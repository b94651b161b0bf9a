#pragma once
// The tool's run sequence and the steps it owns.

#include <string>
#include <vector>

#include "platform/Crt.h"
#include "tool/LogScan.h"

// The whole run: returns 0, 1 or -1 and prints every message itself.
int RunCheck();

// How far a verdict may look beyond the log as it stands; 0 leaves each look out.
struct HistoryOptions {
    long rotated = 0;       // -rotated N: the log's rotated predecessors that may be walked
    long maxAgeMinutes = 0; // -maxage MINUTES: a log written longer ago than this has failed
    std::string rotatedDir; // -rotateddir DIR: predecessors are looked for there too
    // -unit NAME: that systemd unit's journal entries take the place of a log file.
    bool journal = false;
    std::string unit;
    std::string journalDir; // -journaldir DIR: the journal files there, not the system's
    PatternOptions patterns; // -re, -okre and -i
    LogEncoding encoding = LogEncoding::Auto; // -encoding NAME
};

// Fills the four values, and the history options, from the process's argument vector;
// throws Brix::Error on a command line that cannot be used.
void ParseCommandLine(std::string& fileName, std::vector<std::string>& errorStrings,
                      std::vector<std::string>& okStrings, bool& verbose, HistoryOptions& history);
void ParseCommandLine(std::string& fileName, std::vector<std::string>& errorStrings,
                      std::vector<std::string>& okStrings, bool& verbose);

using ClockReader = __time64_t (*)(__time64_t*);
// Replaces $DAY, $MONTH, $YEAR2 and $YEAR4 from one reading of the local date.
void ExpandDateMacros(std::string& fileName, ClockReader readClock = _time64);

// The names that a file name with date macros had on each of the 31 days before today,
// yesterday's first; none for a name without them.
std::vector<std::string> EarlierNames(const std::string& fileName, ClockReader readClock = _time64);

// Both of the above from one reading of the clock, so that today's name and the earlier days'
// agree at midnight: the earlier names go to `earlierNames`.
void ExpandDateMacros(std::string& fileName, std::vector<std::string>& earlierNames,
                      ClockReader readClock = _time64);

// "Jan 14 2020" from the compiler's build date, which may pad the day ("Jan  4 2020").
std::string FormatBuildDate(const char* compilerDate);

// The version in the program's own version block, as "1.2.3.4"; "(unknown)" without one.
std::string ProgramVersion();

// Writes the usage screen with the program's version and build date.
void PrintUsage();
