#pragma once
// A systemd unit's journal entries, walked from the newest backwards: each entry's MESSAGE is
// one line, judged as a log file's line is.

#include <cstdint>
#include <string>

#include "tool/walk/LineMatch.h"
#include "tool/walk/LineSignal.h"

struct JournalRequest {
    std::string unit;      // as given; a name without a unit type is NAME.service
    std::string directory; // the journal files in this folder; empty: the system journal
};

struct JournalVerdict {
    int result = 0;         // what the emitting slot returned for the deciding entry, else 0
    std::string unit;       // the unit matched, with its type
    long long entries = 0;  // the deciding entry's number from the newest (1 first); else all
    std::uint64_t time = 0; // the deciding entry's time, microseconds since 1970 (UTC)
    bool empty = false;     // the unit has no entries: a failed check, unless told otherwise
};

// Told of each entry that holds a string, before it is emitted.
class JournalObserver {
  public:
    virtual ~JournalObserver() = default;
    virtual void Flagged(long long /*entry*/, std::uint64_t /*time*/) {}
};

// The unit's name as the journal records it: "sshd" is "sshd.service", as journalctl -u has it.
std::string JournalUnitName(const std::string& unit);

// Walks the entries that journalctl -u shows of the unit (its own and systemd's about it) from
// the newest, emitting each one whose MESSAGE `decide` finds a string in through `signal`, with
// its number from the newest, until a slot returns non-zero. Throws Brix::Error, with a
// sentence, when the name is empty or the journal cannot be opened or read through.
JournalVerdict WalkJournalFromNewest(const JournalRequest& request, const LineDecider& decide,
                                     LineSignal& signal, JournalObserver& observer);

// Why a unit without entries gives no verdict: No entries for unit "x.service" in the system
// journal.
std::string NoEntriesText(const JournalRequest& request);

// The time as the journal's readers show it, in local time: "2026-12-13 09:00:00.123456".
std::string FormatJournalTime(std::uint64_t usec);
