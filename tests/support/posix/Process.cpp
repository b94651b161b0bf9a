/*
 * Runs a program with piped standard output and error, and collects both outputs and its exit
 * status. RunProgram spawns the child with posix_spawn and hands the read ends to ReadBoth, which
 * drains them until both close; only then does it wait for the child. RunBuiltProgram and
 * BuiltProgramCommand put the words of QUILLORY_EMULATOR in front, and TestedProgram may swap a
 * built program's path for one in QUILLORY_PROGRAMS.
 */
#include "tests/support/Process.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Both pipes are polled together so that a child filling one pipe never stalls while this side
// waits on the other. A read of 0 or an error closes that descriptor and sets it to -1, which poll
// skips.
void ReadBoth(int outFd, int errFd, std::string& out, std::string& err) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("poll failed");
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& extraEnvironment) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // The child gets this process's whole environment with the entries of extraEnvironment added
    // after it.
    for (char** entry = environ; *entry != nullptr; ++entry)
        envp.push_back(*entry);
    for (const std::string& entry : extraEnvironment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    // Not inherited by a program that another thread starts meanwhile, whose end of them
    // would keep this one's output open after it ended.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, the write ends become descriptors 1 and 2, and its copies of the read ends are
    // closed.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program);

    ProcessResult result;
    ReadBoth(outPipe[0], errPipe[0], result.out, result.err);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal is reported as 128 plus the signal number, so signal 9 gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

namespace {

std::vector<std::string> EmulatorCommand() {
    // The value is split on whitespace; an empty value gives no words, and programs then run
    // directly.
    std::istringstream words(QUILLORY_EMULATOR);
    std::vector<std::string> command;
    for (std::string word; words >> word;)
        command.push_back(word);
    return command;
}

} // namespace

std::string TestedProgram(const std::string& built) {
    const char* folder = std::getenv("QUILLORY_PROGRAMS");
    const std::size_t slash = built.rfind('/');
    const std::string name = built.substr(slash + 1);
    // Only quillory or check_quillory whose folder is exactly QUILLORY_BUILD_DIR is moved; for
    // example, "<build>/quillory" becomes "<folder>/quillory", since substr(slash) keeps the
    // slash.
    if (folder == nullptr || *folder == '\0' || built.compare(0, slash, QUILLORY_BUILD_DIR) != 0 ||
        (name != "quillory" && name != "check_quillory"))
        return built;
    return folder + built.substr(slash);
}

ProcessResult RunBuiltProgram(const std::string& program, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& extraEnvironment) {
    std::vector<std::string> all = EmulatorCommand();
    if (all.empty())
        return RunProgram(TestedProgram(program), arguments, extraEnvironment);
    const std::string emulator = all.front();
    all.erase(all.begin());
    // qemu-user: the emulator itself would fail on a library preloaded for the program, so
    // the extra environment is handed to the program through it.
    for (const std::string& entry : extraEnvironment) {
        all.push_back("-E");
        all.push_back(entry);
    }
    all.push_back(TestedProgram(program));
    all.insert(all.end(), arguments.begin(), arguments.end());
    // The emulator gets its own options, then the program and its arguments, and no extra
    // environment of its own.
    return RunProgram(emulator, all);
}

std::vector<std::string> BuiltProgramCommand(const std::string& program,
                                             const std::vector<std::string>& arguments) {
    std::vector<std::string> command = EmulatorCommand();
    // Unlike RunBuiltProgram, no extra environment is passed through the emulator here.
    command.push_back(TestedProgram(program));
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}
