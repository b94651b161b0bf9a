#pragma once
// check_quillory's check of a systemd unit's journal entries, in place of a log file.

#include "plugin/PluginOptions.h"
#include "plugin/PluginReport.h"

// The outcome for options.unit, never an exception: the unit and the deciding entry with its
// time, or why the journal could not be read.
LogOutcome CheckJournal(const PluginOptions& options);
