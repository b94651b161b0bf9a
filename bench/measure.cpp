// Runs one or more commands several times, taking turns so that a busy spell of
// the machine falls on all of them alike, and prints for each command a line with
// its best and median wall time in seconds, its peak anonymous memory in KiB
// (resident memory that is not a file's pages: heap, stacks, private buffers),
// read from /proc while it runs once more, untimed: reading it every 200 us takes a
// core's share that a program on several threads would miss from its time; and its median
// CPU time (user and system, of the process and its children) in seconds. Their output
// goes to a scratch file, not to /dev/null: GNU grep stops at the first match when its
// output goes nowhere.
//   measure RUNS COMMAND [ARGUMENT]... [';;' COMMAND [ARGUMENT]...]...
//   BEFORE_EACH=SHELL_COMMAND   runs before every run, untimed (e.g. to drop the caches)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

long AnonymousKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "RssAnon:" && status >> value)
            return value;
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

struct Command {
    std::vector<char*> argv;
    std::vector<double> times;
    std::vector<double> cpu;
    long peak = 0;
};

// Times the run, or samples its peak.
void RunOnce(Command& command, std::FILE* scratch, bool sample) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::dup2(::fileno(scratch), STDOUT_FILENO) == -1)
            _exit(127);
        ::execvp(command.argv[0], command.argv.data());
        _exit(127);
    }
    int status = 0;
    if (sample) {
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            command.peak = std::max(command.peak, AnonymousKiB(pid));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    } else {
        struct rusage usage {};
        ::wait4(pid, &status, 0, &usage);
        command.times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
        command.cpu.push_back(seconds(usage.ru_utime) + seconds(usage.ru_stime));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        std::fprintf(stderr, "measure: cannot run %s\n", command.argv[0]);
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: measure RUNS COMMAND [ARGUMENT]... [';;' COMMAND ...]...\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    std::vector<Command> commands(1);
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], ";;") == 0) {
            commands.emplace_back();
            continue;
        }
        commands.back().argv.push_back(argv[i]);
    }
    for (Command& command : commands) {
        if (command.argv.empty()) {
            std::fprintf(stderr, "measure: empty command\n");
            return 2;
        }
        command.argv.push_back(nullptr);
    }
    std::FILE* scratch = std::tmpfile();
    if (scratch == nullptr) {
        std::perror("measure: tmpfile");
        return 1;
    }
    const char* before = std::getenv("BEFORE_EACH");
    for (int run = 0; run < runs; ++run)
        for (Command& command : commands) {
            if (before != nullptr && *before != '\0' && std::system(before) != 0) {
                std::fprintf(stderr, "measure: %s failed\n", before);
                return 1;
            }
            RunOnce(command, scratch, false);
        }
    for (Command& command : commands)
        RunOnce(command, scratch, true);
    for (Command& command : commands) {
        std::sort(command.times.begin(), command.times.end());
        std::sort(command.cpu.begin(), command.cpu.end());
        std::printf("%.6f %.6f %ld %.6f\n", command.times.front(),
                    command.times[command.times.size() / 2], command.peak,
                    command.cpu[command.cpu.size() / 2]);
    }
}
