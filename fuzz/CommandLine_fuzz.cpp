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

// The parser's outputs plus the message it raised, so the real parse and the model can be compared
// as one value.
struct Parsed {
    std::string fileName;
    std::vector<std::string> errorStrings;
    std::vector<std::string> okStrings;
    bool verbose = false;
    HistoryOptions history;
    std::string failure; // the message raised; empty when none was
    // Compares the history options field by field alongside the rest; two failed parses are equal
    // only if their message texts match too.
    bool operator==(const Parsed& other) const {
        return fileName == other.fileName && errorStrings == other.errorStrings &&
               okStrings == other.okStrings && verbose == other.verbose &&
               history.rotated == other.history.rotated &&
               history.maxAgeMinutes == other.history.maxAgeMinutes &&
               history.journal == other.history.journal && history.unit == other.history.unit &&
               history.journalDir == other.history.journalDir &&
               history.patterns.errorPatterns == other.history.patterns.errorPatterns &&
               history.patterns.okPatterns == other.history.patterns.okPatterns &&
               history.patterns.ignoreCase == other.history.patterns.ignoreCase &&
               history.rotatedDir == other.history.rotatedDir &&
               history.encoding == other.history.encoding && failure == other.failure;
    }
};

// Lowercases ASCII letters only; every other byte, including those of multibyte characters, stays
// as it is.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Model of the parser's rules over the arguments after the program name. Options match in any
// letter case, and each option taking a value consumes the next argument even if it starts with a
// dash. The first broken rule returns at once with its message, keeping flags set before it, such
// as verbose.
Parsed Expect(const std::vector<std::string>& arguments) {
    Parsed parsed;
    // Fewer than three arguments fail before any is looked at, so a lone "-v" leaves verbose
    // false.
    if (arguments.size() < 3) {
        parsed.failure = "Too few arguments";
        return parsed;
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string option = Lower(arguments[i]);
        // A value is missing only when the option is the last argument.
        const bool hasValue = i + 1 < arguments.size();
        if (option == "-e" || option == "-ok") {
            if (!hasValue) {
                parsed.failure = option == "-e" ? "Missing error string" : "Missing ok string";
                return parsed;
            }
            (option == "-e" ? parsed.errorStrings : parsed.okStrings).push_back(arguments[++i]);
        } else if (option == "-v") {
            parsed.verbose = true;
        } else if (option == "-i") {
            parsed.history.patterns.ignoreCase = true;
        } else if (option == "-re" || option == "-okre" || option == "-unit" ||
                   option == "-journaldir") {
            if (!hasValue) {
                parsed.failure = option == "-unit"         ? "Missing unit name after -unit"
                                 : option == "-journaldir" ? "Missing folder after -journaldir"
                                                           : "Missing pattern after " + option;
                return parsed;
            }
            const std::string& value = arguments[++i];
            if (option == "-re")
                parsed.history.patterns.errorPatterns.push_back(value);
            else if (option == "-okre")
                parsed.history.patterns.okPatterns.push_back(value);
            else if (option == "-journaldir")
                parsed.history.journalDir = value;
            else {
                // -unit both names the unit and switches to journal mode; an empty unit name is
                // caught only after the loop.
                parsed.history.journal = true;
                parsed.history.unit = value;
            }
        } else if (option == "-rotateddir") {
            if (!hasValue) {
                parsed.failure = "Missing folder after -rotateddir";
                return parsed;
            }
            parsed.history.rotatedDir = arguments[++i];
            // Unlike an empty unit name, an empty -rotateddir folder fails at once.
            if (parsed.history.rotatedDir.empty()) {
                parsed.failure = "The folder after -rotateddir is empty";
                return parsed;
            }
        } else if (option == "-encoding") {
            if (!hasValue) {
                parsed.failure = "Missing encoding after -encoding";
                return parsed;
            }
            const std::string value = arguments[++i];
            const std::string name = Lower(value);
            // Encoding names match in any case, but the message quotes the value as given.
            if (name == "auto")
                parsed.history.encoding = LogEncoding::Auto;
            else if (name == "8bit")
                parsed.history.encoding = LogEncoding::Bytes;
            else if (name == "utf-16le")
                parsed.history.encoding = LogEncoding::Utf16Le;
            else {
                parsed.failure =
                    "The encoding after -encoding must be auto, 8bit or utf-16le, not \"" + value +
                    "\"";
                return parsed;
            }
        } else if (option == "-rotated" || option == "-maxage") {
            if (!hasValue) {
                parsed.failure = "Missing number after " + option;
                return parsed;
            }
            const std::string value = arguments[++i];
            const long most = option == "-rotated" ? 1000 : 5256000;
            // Empty values and values over nine characters start at -1, and any non-digit makes
            // the number -1 for good; nine digits at most keeps it well within long. For "12a": 1,
            // then 12, then -1, so it fails; "0012" gives 12.
            long number = value.empty() || value.size() > 9 ? -1 : 0;
            for (const char c : value)
                number = number < 0 || c < '0' || c > '9' ? -1 : number * 10 + (c - '0');
            // -rotated takes 1 to 1000 and -maxage 1 to 5256000; zero is rejected for both.
            if (number < 1 || number > most) {
                parsed.failure = "The number after " + option +
                                 " must be a whole number from 1 to " + std::to_string(most) +
                                 ", not \"" + value + "\"";
                return parsed;
            }
            (option == "-rotated" ? parsed.history.rotated : parsed.history.maxAgeMinutes) = number;
        } else if (option[0] != '-' && parsed.fileName.empty()) {
            // The first argument not starting with a dash becomes the file name; later ones and
            // unknown dash options are ignored. An empty argument is taken too, since its first
            // character reads as the null character, but it leaves the name empty, so a later
            // argument can still fill it.
            parsed.fileName = arguments[i];
        }
    }
    const HistoryOptions& history = parsed.history;
    // Only the first check that applies sets the message, so when several apply the model must
    // meet them in the same order as the parser to report the same one.
    if (history.journal && history.unit.empty())
        parsed.failure = "The unit name after -unit is empty";
    else if (history.journal && !parsed.fileName.empty())
        parsed.failure = "A log file and -unit cannot both be given";
    else if (!history.journal && !history.journalDir.empty())
        parsed.failure = "-journaldir needs -unit";
    else if (history.journal && (history.rotated > 0 || history.maxAgeMinutes > 0))
        parsed.failure = "-rotated and -maxage are for log files, not for -unit";
    else if (history.journal && history.encoding != LogEncoding::Auto)
        parsed.failure = "-encoding is for log files, not for -unit";
    else if (!history.rotatedDir.empty() && history.rotated == 0)
        parsed.failure = "-rotateddir needs -rotated";
    else if (parsed.fileName.empty() && !history.journal)
        parsed.failure = "No file name given";
    else if (parsed.errorStrings.empty() && history.patterns.errorPatterns.empty())
        parsed.failure = "No error string provided";
    return parsed;
}

} // namespace

// Called once before the first input; aborting when the redirect fails stops the run instead of
// fuzzing with standard output still open.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Ignored parameters are echoed under -v; the fuzzer reports on standard error.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    // A non-empty input starts one argument and each zero byte starts another, so "a\0b" gives
    // two, "a\0" gives "a" and an empty one, and an empty input gives none.
    if (size > 0)
        arguments.emplace_back();
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\0')
            arguments.emplace_back();
        else
            arguments.back() += static_cast<char>(data[i]);
    }
    // argv holds pointers into the strings of `arguments`, which must not change until the parse
    // is done; the program name comes first and a null ends the list, as in a C argv.
    std::vector<char*> argv{const_cast<char*>("quillory")};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The parser is called with no argument vector, so the process-wide argument count and vector
    // are pointed at the built one for the call and restored after it.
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
        // Every error raised must carry a non-empty message with no flag, code or detail set;
        // anything else aborts so the fuzzer records the input.
        if (actual.failure.empty() || error.Flag() || error.Code() != 0 || error.Detail() != 0)
            std::abort();
    }
    __argc = savedArgc;
    __argv = savedArgv;

    // A parse that raised nothing must have a file name or a unit and at least one error string or
    // pattern, whatever the model says.
    if (actual.failure.empty() &&
        ((actual.fileName.empty() && !actual.history.journal) ||
         (actual.errorStrings.empty() && actual.history.patterns.errorPatterns.empty())))
        std::abort();
    // After a failure the lists are of no use, but the verbose flag still decides the last line.
    const Parsed expected = Expect(arguments);
    // When either side failed, only the message and verbose flag are compared; a failure on one
    // side alone already differs in message.
    if (!expected.failure.empty() || !actual.failure.empty()) {
        if (actual.failure != expected.failure || actual.verbose != expected.verbose)
            std::abort();
        return 0;
    }
    // Both succeeded, so every output must match the model.
    if (!(actual == expected))
        std::abort();
    return 0;
}
