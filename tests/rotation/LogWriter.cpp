// A program that writes a log as services do, for the rotation tests. It takes its
// orders on standard input, one a line, and answers each with "ok" once it is done:
//   write N     writes N lines
//   line TEXT   writes one line that says TEXT
//   run         writes lines until the next order comes
//   quit        ends
// The lines of write and run are request lines, now and then "Service started" or
// "FATAL Out of memory", each written with one write(2). How the log is opened is the first
// argument:
//   append    O_APPEND, as a well-behaved writer does (>>), keeping what the log holds
//   offset    no O_APPEND and cut to nothing first (>): after a copytruncate the writer goes on
//             at its old offset
//   reopen    O_APPEND, and the log is opened again after SIGHUP, as after a create rotation
//   append16, offset16
//             as append and offset, in UTF-16LE: the mark FF FE first in a log that is empty
//             when it is opened, as Windows services write theirs

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t reopen = 0;

void OnHangUp(int) {
    reopen = 1;
}

int OpenLog(const char* name, bool append, bool truncate) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : 0) |
                                    (truncate ? O_TRUNC : 0),
                          0644);
    if (fd < 0) {
        std::perror(name);
        std::exit(2);
    }
    return fd;
}

class Writer {
  public:
    Writer(const char* name, const std::string& mode)
        : name(name), append(mode.compare(0, 6, "offset") != 0), reopens(mode == "reopen"),
          utf16(mode.size() > 2 && mode.compare(mode.size() - 2, 2, "16") == 0),
          fd(OpenLog(name, append, !append)) {
        struct stat status {};
        if (utf16 && ::fstat(fd, &status) == 0 && status.st_size == 0)
            Write("\xFF\xFE", 2);
    }

    void WriteLine() {
        const unsigned pick = random() % 40;
        const char* message = pick == 0 ? "FATAL Out of memory" : pick == 1 ? "Service started" : "request served";
        WriteLine(message, pick % 8);
    }

    void WriteLine(const char* message, unsigned worker) {
        if (reopens && reopen != 0) {
            reopen = 0;
            ::close(fd);
            fd = OpenLog(name, true, false);
        }
        char line[256];
        const int length = std::snprintf(line, sizeof line, "2026-12-13 09:00:%02u.%03u worker %u %s\n",
                                         count / 1000 % 60, count % 1000, worker, message);
        ++count;
        if (!utf16) {
            Write(line, static_cast<std::size_t>(length));
            return;
        }
        std::string wide;
        for (int i = 0; i < length; ++i)
            wide += std::string{line[i], '\0'};
        Write(wide.data(), wide.size());
    }

  private:
    // One write(2), as a line is written whole.
    void Write(const char* bytes, std::size_t size) {
        for (;;) {
            if (::write(fd, bytes, size) == static_cast<ssize_t>(size))
                return;
            if (errno != EINTR) {
                std::perror("write");
                std::exit(2);
            }
        }
    }

    const char* name;
    const bool append;
    const bool reopens;
    const bool utf16;
    int fd;
    std::minstd_rand random{2026};
    unsigned count = 0;
};

bool OrderWaiting() {
    pollfd input{0, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s append|offset|reopen|append16|offset16 LOG\n", argv[0]);
        return 2;
    }
    struct sigaction hangUp {};
    hangUp.sa_handler = OnHangUp;
    hangUp.sa_flags = SA_RESTART; // an order being read is read on
    ::sigaction(SIGHUP, &hangUp, nullptr);
    Writer writer(argv[2], argv[1]);
    char order[200];
    while (std::fgets(order, sizeof order, stdin) != nullptr) {
        if (std::strncmp(order, "write ", 6) == 0) {
            for (long n = std::atol(order + 6); n > 0; --n)
                writer.WriteLine();
        } else if (std::strncmp(order, "line ", 5) == 0) {
            order[std::strcspn(order, "\n")] = '\0';
            writer.WriteLine(order + 5, 0);
        } else if (std::strcmp(order, "run\n") == 0) {
            std::printf("ok\n");
            std::fflush(stdout);
            // About as fast as a busy service, so that a log stays a few MiB.
            while (!OrderWaiting()) {
                writer.WriteLine();
                ::usleep(20);
            }
            continue;
        } else if (std::strcmp(order, "quit\n") == 0) {
            return 0;
        }
        std::printf("ok\n");
        std::fflush(stdout);
    }
    return 0;
}
