// The command-line parser on argument vectors made from the input, split at
// zero bytes, against a plain model of its rules.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Error.h"
#include "platform/Crt.h"
#include "tool/QuillorySanityCheck.h"

namespace {

struct Parsed {
    std::string fileName;
    std::vector<std::string> errorStrings;
    std::vector<std::string> okStrings;
    bool verbose = false;
    HistoryOptions history;
    std::string failure; // the message raised; empty when none was
    bool operator==(const Parsed& other) const {
        return fileName == other.fileName && errorStrings == other.errorStrings &&
               okStrings == other.okStrings && verbose == other.verbose &&
               history.rotated == other.history.rotated &&
               history.maxAgeMinutes == other.history.maxAgeMinutes && failure == other.failure;
    }
};

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

Parsed Expect(const std::vector<std::string>& arguments) {
    Parsed parsed;
    if (arguments.size() < 3) {
        parsed.failure = "Too few arguments";
        return parsed;
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string option = Lower(arguments[i]);
        const bool hasValue = i + 1 < arguments.size();
        if (option == "-e" || option == "-ok") {
            if (!hasValue) {
                parsed.failure = option == "-e" ? "Missing error string" : "Missing ok string";
                return parsed;
            }
            (option == "-e" ? parsed.errorStrings : parsed.okStrings).push_back(arguments[++i]);
        } else if (option == "-v") {
            parsed.verbose = true;
        } else if (option == "-rotated" || option == "-maxage") {
            if (!hasValue) {
                parsed.failure = "Missing number after " + option;
                return parsed;
            }
            const std::string value = arguments[++i];
            const long most = option == "-rotated" ? 1000 : 5256000;
            long number = value.empty() || value.size() > 9 ? -1 : 0;
            for (const char c : value)
                number = number < 0 || c < '0' || c > '9' ? -1 : number * 10 + (c - '0');
            if (number < 1 || number > most) {
                parsed.failure = "The number after " + option + " must be a whole number from 1 to " +
                                 std::to_string(most) + ", not \"" + value + "\"";
                return parsed;
            }
            (option == "-rotated" ? parsed.history.rotated : parsed.history.maxAgeMinutes) = number;
        } else if (option[0] != '-' && parsed.fileName.empty()) {
            parsed.fileName = arguments[i];
        }
    }
    if (parsed.fileName.empty())
        parsed.failure = "No file name given";
    else if (parsed.errorStrings.empty())
        parsed.failure = "No error string provided";
    return parsed;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Ignored parameters are echoed under -v; the fuzzer reports on standard error.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    if (size > 0)
        arguments.emplace_back();
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\0')
            arguments.emplace_back();
        else
            arguments.back() += static_cast<char>(data[i]);
    }
    std::vector<char*> argv{const_cast<char*>("quillory")};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const int savedArgc = __argc;
    char** const savedArgv = __argv;
    __argc = static_cast<int>(argv.size() - 1);
    __argv = argv.data();
    Parsed actual;
    try {
        ParseCommandLine(actual.fileName, actual.errorStrings, actual.okStrings, actual.verbose,
                         actual.history);
    } catch (const Brix::Error& error) {
        actual.failure = error.GetText();
        if (actual.failure.empty() || error.Flag() || error.Code() != 0 || error.Detail() != 0)
            std::abort();
    }
    __argc = savedArgc;
    __argv = savedArgv;

    if (actual.failure.empty() && (actual.fileName.empty() || actual.errorStrings.empty()))
        std::abort();
    // After a failure the lists are of no use, but the verbose flag still decides the last line.
    const Parsed expected = Expect(arguments);
    if (!expected.failure.empty() || !actual.failure.empty()) {
        if (actual.failure != expected.failure || actual.verbose != expected.verbose)
            std::abort();
        return 0;
    }
    if (!(actual == expected))
        std::abort();
    return 0;
}
