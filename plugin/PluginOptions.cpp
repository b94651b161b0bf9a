/*
 * Parses check_quillory's arguments against one table of options. ParsePluginOptions finds each
 * argument's entry by letter or long name, takes its value from the same word or the next one, and
 * hands it to Apply, which stores it in PluginOptions. Search terms are checked one by one through
 * AddString as they arrive. Checks that span options run only after the whole line is read, and
 * are skipped when help or the version is asked for.
 */
#include "plugin/PluginOptions.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/Error.h"

namespace {

// One accepted option. `letter` is matched after a single '-' and `name` after "--".
struct Option {
    char letter;
    const char* name;
    bool takesValue;
    // A search term's list, and what a term of it is called.
    std::vector<std::string> PluginOptions::*terms = nullptr;
    const char* kind = nullptr;
    // Only pattern terms are tested for matching an empty line.
    bool pattern = false;
};

// A letter of 0 or 1 marks an option that has a long name only.
constexpr Option kOptions[] = {
    {'f', "file", true},
    {'e', "error", true, &PluginOptions::errorStrings, "error string"},
    {'W', "warn", true, &PluginOptions::warnStrings, "warning string"},
    {'o', "ok", true, &PluginOptions::okStrings, "ok string"},
    {'w', "warning", true},
    {'c', "critical", true},
    {'t', "timeout", true},
    {'r', "rotated", true},
    {0, "rotated-dir", true},
    {'a', "max-age", true},
    {0, "missing", true},
    {'u', "unit", true},
    {0, "journal-dir", true},
    {0, "encoding", true},
    {0, "textfile", true},
    {'v', "verbose", false},
    {'h', "help", false},
    {'V', "version", false},
    {'E', "error-regex", true, &PluginOptions::errorPatterns, "error pattern", true},
    {'O', "ok-regex", true, &PluginOptions::okPatterns, "ok pattern", true},
    {1, "warn-regex", true, &PluginOptions::warnPatterns, "warning pattern", true},
    {'i', "ignore-case", false},
};

[[noreturn]] void Refuse(const std::string& why) {
    throw Brix::Error(why, false, 0, 0);
}

const Option* FindLetter(char letter) {
    for (const Option& option : kOptions)
        if (option.letter != 0 && option.letter == letter)
            return &option;
    return nullptr;
}

const Option* FindName(const std::string& name) {
    for (const Option& option : kOptions)
        if (name == option.name)
            return &option;
    return nullptr;
}

// The checks on `*end` refuse trailing text, as in "9x". The empty check refuses "", which strtol
// reads as 0 with `end` at the terminator.
unsigned Seconds(const std::string& text) {
    char* end = nullptr;
    const long seconds = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || seconds < 1 || seconds > 86400)
        Refuse("The time-out must be a whole number of seconds from 1 to 86400, not \"" + text +
               "\"");
    return static_cast<unsigned>(seconds);
}

long Count(const std::string& text, const char* what, long most) {
    char* end = nullptr;
    const long count = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || count < 1 || count > most)
        Refuse(std::string("The ") + what + " must be a whole number from 1 to " +
               std::to_string(most) + ", not \"" + text + "\"");
    return count;
}

// The index of each name is the state it gives, so "unknown" gives 3, the same as the default of
// `missing`.
int MissingState(const std::string& text) {
    const char* const names[] = {"ok", "warning", "critical", "unknown"};
    for (int state = 0; state < 4; ++state)
        if (text == names[state])
            return state;
    Refuse("The state for a missing log must be ok, warning, critical or unknown, not \"" + text +
           "\"");
}

// An empty string stands in every line: from an unset engine macro it would decide every check.
// So does a pattern that matches an empty line, as a stray '|' makes it.
void AddString(std::vector<std::string>& strings, const Option& option, const char* kind,
               const std::string& value) {
    // Names the option as the user would type it: "-e" for a letter, or "--warn-regex" for a
    // long-only option.
    const std::string given =
        std::string("The ") + kind + " given with " +
        (option.letter > 1 ? std::string("-") + option.letter : std::string("--") + option.name);
    if (value.empty())
        Refuse(given + " is empty, and would match every line");
    if (option.pattern && SearchTerms::MatchesEmptyLine(value))
        Refuse(given + ", \"" + value + "\", matches an empty line, and would match every line");
    strings.push_back(value);
}

// The order of the tests matters. Term lists are handled first, then the long-only options by
// name. A letter of 0 that is none of those can only be "missing".
void Apply(PluginOptions& options, const Option& option, const std::string& value) {
    if (option.terms != nullptr) {
        AddString(options.*option.terms, option, option.kind, value);
        return;
    }
    if (std::strcmp(option.name, "journal-dir") == 0) {
        options.journalDir = value;
        return;
    }
    if (std::strcmp(option.name, "encoding") == 0) {
        if (!ParseLogEncoding(value, options.encoding))
            Refuse("The encoding must be auto, 8bit or utf-16le, not \"" + value + "\"");
        return;
    }
    if (std::strcmp(option.name, "rotated-dir") == 0) {
        if (value.empty())
            Refuse("The folder given with --rotated-dir is empty");
        options.rotatedDir = value;
        return;
    }
    if (std::strcmp(option.name, "textfile") == 0) {
        if (value.empty())
            Refuse("The file given with --textfile is empty");
        options.textfile = value;
        return;
    }
    if (option.letter == 0) {
        options.missing = MissingState(value);
        return;
    }
    // Every letter in the table except 'V' is a term or a case below, so only --version reaches
    // the default.
    switch (option.letter) {
    case 'f':
        options.files.push_back(value);
        break;
    case 'u':
        options.journal = true;
        options.unit = value;
        break;
    case 'i':
        options.ignoreCase = true;
        break;
    case 'w':
        options.warningCount = Count(value, "warning count", 2000000000);
        break;
    case 'c':
        options.criticalCount = Count(value, "critical count", 2000000000);
        break;
    case 't':
        options.timeout = Seconds(value);
        break;
    case 'r':
        options.rotated = Count(value, "number of rotated files", 1000);
        break;
    case 'a':
        options.maxAgeMinutes = Count(value, "maximum age in minutes", 5256000);
        break;
    case 'v':
        options.verbose = true;
        break;
    case 'h':
        options.help = true;
        break;
    default:
        options.version = true;
        break;
    }
}

// A unit's journal takes the place of the logs, and has no rotated files or age.
void RefuseJournalMix(const PluginOptions& options) {
    // These run after all arguments are read, so the order in which -u, -f, -r or --encoding were
    // given does not change the outcome.
    if (options.journal && options.unit.empty())
        Refuse("The unit name given with -u is empty");
    if (options.journal && !options.files.empty())
        Refuse("A log file (-f) and a unit (-u) cannot both be given");
    if (!options.journal && !options.journalDir.empty())
        Refuse("--journal-dir needs a unit (-u UNIT)");
    if (options.journal && (options.rotated > 0 || options.maxAgeMinutes > 0))
        Refuse("-r and -a are for log files, not for a unit (-u)");
    if (options.journal && options.encoding != LogEncoding::Auto)
        Refuse("--encoding is for log files, not for a unit (-u)");
    // A rotated folder with no -r count would never be searched, so it is refused whether or not a
    // unit is given.
    if (!options.rotatedDir.empty() && options.rotated == 0)
        Refuse("--rotated-dir needs a number of rotated files (-r COUNT)");
}

} // namespace

// The order of the groups sets the verdict numbers: 1 for error, 2 for warning and 3 for ok.
// PluginResultOf maps those to the plugin's own numbers.
LineDecider DeciderOf(const PluginOptions& options) {
    return LineDecider::Over({{options.errorStrings, options.errorPatterns},
                              {options.warnStrings, options.warnPatterns},
                              {options.okStrings, options.okPatterns}},
                             options.ignoreCase);
}

int PluginResultOf(const LineVerdict& verdict) {
    // Maps verdict 1 to 1, 2 to 3 and 3 to 2, so a warning verdict becomes plugin result 3 and an
    // ok verdict becomes 2.
    constexpr int kResultOf[] = {0, 1, 3, 2};
    return kResultOf[verdict.result];
}

PluginOptions ParsePluginOptions(int argc, char** argv) {
    PluginOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const Option* option = nullptr;
        std::string value;
        bool hasValue = false;
        // A bare "--" is not handled here. It falls to the short branch, where FindLetter('-')
        // fails and it is refused as unknown.
        if (argument.rfind("--", 0) == 0 && argument.size() > 2) {
            const std::size_t equals = argument.find('=');
            // Takes the name between "--" and any '='. For "--ok=up", `equals` is 4 and the name
            // is argument.substr(2, 2), which is "ok".
            option =
                FindName(argument.substr(2, equals == std::string::npos ? equals : equals - 2));
            if (option != nullptr && equals != std::string::npos) {
                value = argument.substr(equals + 1);
                hasValue = true;
            }
        } else if (argument == "-ok") {
            // quillory's own spelling, which would otherwise read as -o with the value "k".
            Refuse("Unknown option \"-ok\": the ok string is given with -o or --ok");
        } else if (argument.size() >= 2 && argument[0] == '-') {
            // "-fapp.log" finds 'f' with the value "app.log". "-vx" finds 'v' with a value, which
            // is then refused because 'v' takes none.
            option = FindLetter(argument[1]);
            if (option != nullptr && argument.size() > 2) {
                value = argument.substr(2);
                hasValue = true;
            }
        } else {
            Refuse("Unexpected argument \"" + argument + "\"");
        }
        if (option == nullptr || (hasValue && !option->takesValue))
            Refuse("Unknown option \"" + argument + "\"");
        // The next word is taken as the value even when it starts with '-', so "-e -x" gives the
        // error string "-x".
        if (option->takesValue && !hasValue) {
            if (i + 1 >= argc)
                Refuse("Option \"" + argument + "\" needs a value");
            value = argv[++i];
        }
        Apply(options, *option, value);
    }
    // Help and the version need no log or error string, so the checks below would refuse them.
    if (options.help || options.version)
        return options;
    RefuseJournalMix(options);
    if (options.files.empty() && !options.journal)
        Refuse("No log file given (-f LOG)");
    for (const std::string& file : options.files)
        if (file.empty())
            Refuse("The log file given with -f is empty");
    if (options.errorStrings.empty() && options.errorPatterns.empty())
        Refuse("No error string given (-e STRING)");
    return options;
}
