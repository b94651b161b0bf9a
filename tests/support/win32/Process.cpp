#include "tests/support/Process.h"

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/Win32.h"

namespace {

// One argument as the C run-time splits a command line: quoted when it holds
// blanks or quotes, with the backslashes before a quote doubled.
std::string Quote(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos)
        return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + '"';
}

std::string Name(const std::string& entry) {
    return entry.substr(0, entry.find('=', 1));
}

// The environment block of this process, with the extra entries in place of
// those of the same names.
std::string EnvironmentBlock(const std::vector<std::string>& extra) {
    std::string block;
    LPCH strings = GetEnvironmentStringsA();
    for (const char* entry = strings; *entry != '\0'; entry += std::strlen(entry) + 1) {
        bool replaced = false;
        for (const std::string& other : extra)
            replaced = replaced || _stricmp(Name(entry).c_str(), Name(other).c_str()) == 0;
        if (!replaced)
            block.append(entry).push_back('\0');
    }
    FreeEnvironmentStringsA(strings);
    for (const std::string& entry : extra)
        block.append(entry).push_back('\0');
    return block + '\0';
}

// Everything until the writer closes its end, with console line ends as LF.
void ReadAll(HANDLE pipe, std::string& sink) {
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        sink.append(buffer, got);
    CloseHandle(pipe);
    for (std::size_t at = sink.find("\r\n"); at != std::string::npos; at = sink.find("\r\n", at))
        sink.erase(at, 1);
}

// Arguments are UTF-8, so that the program gets the same characters whatever
// this process's code page; bytes that are not UTF-8 arrive as U+FFFD.
std::wstring Wide(const std::string& text) {
    const int length = static_cast<int>(text.size());
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), length)));
    return wide;
}

void MakePipe(HANDLE& read, HANDLE& write) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&read, &write, &inherit, 0))
        throw std::runtime_error("CreatePipe failed");
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
}

} // namespace

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& extraEnvironment) {
    std::string commandLine = Quote(program);
    for (const std::string& argument : arguments)
        commandLine += ' ' + Quote(argument);
    std::string environment = EnvironmentBlock(extraEnvironment);

    HANDLE outRead = nullptr;
    HANDLE outWrite = nullptr;
    HANDLE errRead = nullptr;
    HANDLE errWrite = nullptr;
    MakePipe(outRead, outWrite);
    MakePipe(errRead, errWrite);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    std::wstring wideCommandLine = Wide(commandLine);
    // Wine now and then fails a start while other tests start programs of their own.
    BOOL started = FALSE;
    DWORD failure = 0;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        if (attempt > 0)
            Sleep(200);
        started = CreateProcessW(Wide(program).c_str(), wideCommandLine.data(), nullptr, nullptr,
                                 TRUE, 0, environment.data(), nullptr, &startup, &process);
        failure = started ? 0 : GetLastError();
    }
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (!started) {
        CloseHandle(outRead);
        CloseHandle(errRead);
        throw std::runtime_error("cannot start " + program + ", error " + std::to_string(failure));
    }

    ProcessResult result;
    std::thread errReader(ReadAll, errRead, std::ref(result.err));
    ReadAll(outRead, result.out);
    errReader.join();
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    // As a POSIX parent sees it: only the low byte of the exit code.
    result.status = static_cast<int>(code & 0xFF);
    return result;
}

// Wine starts the programs of this build as it starts the tests.
ProcessResult RunBuiltProgram(const std::string& program, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& extraEnvironment) {
    return RunProgram(program, arguments, extraEnvironment);
}

std::vector<std::string> BuiltProgramCommand(const std::string& program,
                                             const std::vector<std::string>& arguments) {
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}
