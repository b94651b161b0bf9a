/*
 * Gives every sd_journal call a body for builds without the journal: each call that returns int
 * gives -ENOSYS. Because both opens fail, a caller never holds a journal to pass to the other
 * calls.
 */
#include "platform/Journal.h"

// A build without the systemd journal: nothing opens, so nothing else is ever called.

int sd_journal_open(sd_journal**, int) {
    return -ENOSYS;
}
int sd_journal_open_directory(sd_journal**, const char*, int) {
    return -ENOSYS;
}
// Does nothing, so closing a journal that was never opened, or null, has no effect.
void sd_journal_close(sd_journal*) {}
int sd_journal_set_data_threshold(sd_journal*, std::size_t) {
    return -ENOSYS;
}
int sd_journal_add_match(sd_journal*, const void*, std::size_t) {
    return -ENOSYS;
}
int sd_journal_add_disjunction(sd_journal*) {
    return -ENOSYS;
}
int sd_journal_get_usage(sd_journal*, std::uint64_t*) {
    return -ENOSYS;
}
int sd_journal_seek_tail(sd_journal*) {
    return -ENOSYS;
}
int sd_journal_previous(sd_journal*) {
    return -ENOSYS;
}
int sd_journal_get_data(sd_journal*, const char*, const void**, std::size_t*) {
    return -ENOSYS;
}
int sd_journal_get_realtime_usec(sd_journal*, std::uint64_t*) {
    return -ENOSYS;
}
