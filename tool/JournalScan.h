#pragma once
// The verdict from a systemd unit's journal entries, as quillory reports it.

#include "tool/read/JournalWalk.h"

// 1 when `decide` finds an error string first, 2 when an ok string, 0 when neither; verbose
// runs tell the unit, the deciding entry with its time and the entries walked. Throws
// Brix::Error when the journal cannot be opened or read, or holds no entry of the unit.
int ScanJournalFromNewest(const JournalRequest& request, const LineDecider& decide, bool verbose);
