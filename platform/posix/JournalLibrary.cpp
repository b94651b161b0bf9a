#include "platform/Journal.h"

#include <dlfcn.h>
#include <string>

// libsystemd and the six libraries it needs cost a check of a log file more than the check itself
// when they are mapped at every start; they are loaded on the first open of a journal instead.

namespace {

struct JournalCalls {
    int (*open)(sd_journal**, int) = nullptr;
    int (*openDirectory)(sd_journal**, const char*, int) = nullptr;
    void (*close)(sd_journal*) = nullptr;
    int (*setDataThreshold)(sd_journal*, std::size_t) = nullptr;
    int (*addMatch)(sd_journal*, const void*, std::size_t) = nullptr;
    int (*addDisjunction)(sd_journal*) = nullptr;
    int (*getUsage)(sd_journal*, std::uint64_t*) = nullptr;
    int (*seekTail)(sd_journal*) = nullptr;
    int (*previous)(sd_journal*) = nullptr;
    int (*getData)(sd_journal*, const char*, const void**, std::size_t*) = nullptr;
    int (*getRealtimeUsec)(sd_journal*, std::uint64_t*) = nullptr;
};

struct LoadedLibrary {
    JournalCalls calls;
    // Empty once every call is found.
    std::string failure;
};

template <typename Call>
void Bind(void* library, const char* name, Call own, Call& call, std::string& failure) {
    // Bound as the dynamic linker binds a call, so that a library preloaded in front of
    // libsystemd still comes first; never to our own forwarder, should the program export it.
    void* found = ::dlsym(RTLD_DEFAULT, name);
    if (found == nullptr || found == reinterpret_cast<void*>(own))
        found = ::dlsym(library, name);
    if (found == nullptr && failure.empty())
        failure = std::string("the systemd library lacks ") + name;
    call = reinterpret_cast<Call>(found);
}

LoadedLibrary Load() {
    LoadedLibrary loaded;
    // Global, so that a preloaded library reaches the real calls through RTLD_NEXT.
    void* library = ::dlopen("libsystemd.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        loaded.failure = std::string("the systemd library cannot be loaded: ") +
                         (why != nullptr ? why : "libsystemd.so.0");
        return loaded;
    }
    JournalCalls& c = loaded.calls;
    std::string& failure = loaded.failure;
    Bind(library, "sd_journal_open", &sd_journal_open, c.open, failure);
    Bind(library, "sd_journal_open_directory", &sd_journal_open_directory, c.openDirectory, failure);
    Bind(library, "sd_journal_close", &sd_journal_close, c.close, failure);
    Bind(library, "sd_journal_set_data_threshold", &sd_journal_set_data_threshold,
         c.setDataThreshold, failure);
    Bind(library, "sd_journal_add_match", &sd_journal_add_match, c.addMatch, failure);
    Bind(library, "sd_journal_add_disjunction", &sd_journal_add_disjunction, c.addDisjunction,
         failure);
    Bind(library, "sd_journal_get_usage", &sd_journal_get_usage, c.getUsage, failure);
    Bind(library, "sd_journal_seek_tail", &sd_journal_seek_tail, c.seekTail, failure);
    Bind(library, "sd_journal_previous", &sd_journal_previous, c.previous, failure);
    Bind(library, "sd_journal_get_data", &sd_journal_get_data, c.getData, failure);
    Bind(library, "sd_journal_get_realtime_usec", &sd_journal_get_realtime_usec,
         c.getRealtimeUsec, failure);
    if (!failure.empty())
        loaded.calls = JournalCalls();
    return loaded;
}

const LoadedLibrary& Library() {
    static const LoadedLibrary library = Load();
    return library;
}

// Only an open reaches the library unloaded; every other call has a journal it opened.
const JournalCalls& Calls() {
    return Library().calls;
}

} // namespace

const char* JournalUnavailable() {
    const LoadedLibrary& library = Library();
    return library.failure.empty() ? nullptr : library.failure.c_str();
}

int sd_journal_open(sd_journal** journal, int flags) {
    return JournalUnavailable() != nullptr ? -ENOSYS : Calls().open(journal, flags);
}
int sd_journal_open_directory(sd_journal** journal, const char* path, int flags) {
    return JournalUnavailable() != nullptr ? -ENOSYS : Calls().openDirectory(journal, path, flags);
}
void sd_journal_close(sd_journal* journal) {
    if (journal != nullptr)
        Calls().close(journal);
}
int sd_journal_set_data_threshold(sd_journal* journal, std::size_t size) {
    return Calls().setDataThreshold(journal, size);
}
int sd_journal_add_match(sd_journal* journal, const void* data, std::size_t size) {
    return Calls().addMatch(journal, data, size);
}
int sd_journal_add_disjunction(sd_journal* journal) {
    return Calls().addDisjunction(journal);
}
int sd_journal_get_usage(sd_journal* journal, std::uint64_t* bytes) {
    return Calls().getUsage(journal, bytes);
}
int sd_journal_seek_tail(sd_journal* journal) {
    return Calls().seekTail(journal);
}
int sd_journal_previous(sd_journal* journal) {
    return Calls().previous(journal);
}
int sd_journal_get_data(sd_journal* journal, const char* field, const void** data,
                        std::size_t* size) {
    return Calls().getData(journal, field, data, size);
}
int sd_journal_get_realtime_usec(sd_journal* journal, std::uint64_t* usec) {
    return Calls().getRealtimeUsec(journal, usec);
}
