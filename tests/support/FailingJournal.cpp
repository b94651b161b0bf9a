// Loaded with LD_PRELOAD into a program under test, makes the journal's walk fail where it can
// fail: the call of sd_journal_previous() numbered QUILLORY_JOURNAL_FAIL_AT (from 0) answers
// -QUILLORY_JOURNAL_FAIL_ERRNO, and so does every later one. The journal's own reader leaves
// damaged files out instead, so no file made here brings that answer about.

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <systemd/sd-journal.h>

extern "C" int sd_journal_previous(sd_journal* journal) {
    static std::atomic<long long> calls{0};
    const char* at = std::getenv("QUILLORY_JOURNAL_FAIL_AT");
    if (at != nullptr && calls++ >= std::atoll(at))
        return -std::atoi(std::getenv("QUILLORY_JOURNAL_FAIL_ERRNO"));
    using Previous = int (*)(sd_journal*);
    static const auto real = reinterpret_cast<Previous>(::dlsym(RTLD_NEXT, "sd_journal_previous"));
    return real(journal);
}
