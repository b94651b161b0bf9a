#pragma once
// The log writer of the rotation tests (LogWriter.cpp), run as a child of the test.

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// The log writer, with its orders on a pipe and its answers on another.
class Writer {
  public:
    Writer(const std::string& mode, const std::string& log) {
        // A writer that died is an error of the test, not the end of the test program.
        std::signal(SIGPIPE, SIG_IGN);
        int orders[2], answers[2];
        if (::pipe2(orders, O_CLOEXEC) != 0 || ::pipe2(answers, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        pid = ::fork();
        if (pid == 0) {
            ::dup2(orders[0], 0);
            ::dup2(answers[1], 1);
            ::execl(QUILLORY_LOG_WRITER, QUILLORY_LOG_WRITER, mode.c_str(), log.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(orders[0]);
        ::close(answers[1]);
        in = orders[1];
        out = answers[0];
    }
    ~Writer() {
        Send("quit\n");
        ::close(in);
        ::close(out);
        ::waitpid(pid, nullptr, 0);
    }

    // Gives an order and waits until it is carried out.
    void Order(const std::string& order) {
        Send(order + "\n");
        char answer[3];
        std::size_t got = 0;
        while (got < sizeof answer) {
            const ssize_t read = ::read(out, answer + got, sizeof answer - got);
            if (read <= 0)
                throw std::runtime_error("the writer ended");
            got += static_cast<std::size_t>(read);
        }
    }
    pid_t Pid() const { return pid; }

  private:
    void Send(const std::string& text) {
        if (::write(in, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("the writer takes no orders");
    }

    pid_t pid = -1;
    int in = -1;
    int out = -1;
};
