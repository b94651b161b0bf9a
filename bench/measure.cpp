// Runs a command several times and prints its best and median wall time in
// seconds, and its peak anonymous memory in KiB (resident memory that is not a
// file's pages: heap, stacks, private buffers), read from /proc while it runs.
//   measure RUNS COMMAND [ARGUMENT]...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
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

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: measure RUNS COMMAND [ARGUMENT]...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<double> times;
    long peak = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::freopen("/dev/null", "w", stdout);
            ::execvp(argv[2], argv + 2);
            _exit(127);
        }
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            peak = std::max(peak, AnonymousKiB(pid));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%.4f %.4f %ld\n", times.front(), times[times.size() / 2], peak);
}
