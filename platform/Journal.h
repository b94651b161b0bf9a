#pragma once
// The systemd journal's reading calls (sd-journal), under their own names. On Linux they reach
// libsystemd, which is loaded only when a journal is first opened, so that a check of a log file
// never pays for mapping it and its own libraries. Where it cannot be loaded, and on Windows,
// every open fails with -ENOSYS and JournalUnavailable() says why.

#include <cerrno>
#include <cstddef>
#include <cstdint>

typedef struct sd_journal sd_journal;
#define SD_JOURNAL_LOCAL_ONLY 1

int sd_journal_open(sd_journal** journal, int flags);
int sd_journal_open_directory(sd_journal** journal, const char* path, int flags);
void sd_journal_close(sd_journal* journal);
int sd_journal_set_data_threshold(sd_journal* journal, std::size_t size);
int sd_journal_add_match(sd_journal* journal, const void* data, std::size_t size);
int sd_journal_add_disjunction(sd_journal* journal);
int sd_journal_get_usage(sd_journal* journal, std::uint64_t* bytes);
int sd_journal_seek_tail(sd_journal* journal);
int sd_journal_previous(sd_journal* journal);
int sd_journal_get_data(sd_journal* journal, const char* field, const void** data,
                        std::size_t* size);
int sd_journal_get_realtime_usec(sd_journal* journal, std::uint64_t* usec);

// Why no journal can be read here, as the end of a sentence; null when one can.
const char* JournalUnavailable();

// 0 when every journal file in `directory` (null: the system journal's folders) can be read,
// else a negative errno: the journal's open leaves out the files it may not read, whose
// entries would then be missed without a word.
int JournalFilesReadable(const char* directory);
