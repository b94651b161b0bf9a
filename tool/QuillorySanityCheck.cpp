#include "tool/QuillorySanityCheck.h"

#include <cstdio>

#include "Contrib/FileVersion/FileVersion.h"
#include "base/Diagnostics.h"
#include "base/Error.h"
#include "tool/LogScan.h"
#include "tool/UsageText.h"
#include "windows/Files.h"
#include "windows/Utils.h"

namespace {

// The value after the option at i, which i moves to; a missing one fails with `missing`.
const char* OptionValue(int& i, const char* missing) {
    if (i + 1 == __argc) {
        ASSERT_FAILED("Invalid/unrecognized command line!");
        throw Brix::Error(missing, false, 0, 0);
    }
    return __argv[++i];
}

} // namespace

void ParseCommandLine(std::string& fileName, std::vector<std::string>& errorStrings,
                      std::vector<std::string>& okStrings, bool& verbose) {
    if (__argc < 4)
        throw Brix::Error("Too few arguments", false, 0, 0);
    for (int i = 1; i < __argc; ++i) {
        const char* token = __argv[i];
        if (token[0] != '-') {
            if (fileName.empty()) {
                fileName = token;
                continue;
            }
            ASSERT_FAILED("Already have a file name!");
        } else if (_stricmp(token, "-e") == 0) {
            errorStrings.emplace_back(OptionValue(i, "Missing error string"));
            continue;
        } else if (_stricmp(token, "-ok") == 0) {
            okStrings.emplace_back(OptionValue(i, "Missing ok string"));
            continue;
        } else if (_stricmp(token, "-v") == 0) {
            verbose = true;
            continue;
        } else {
            ASSERT_FAILED("Invalid/unrecognized command line!");
        }
        if (verbose)
            std::printf("Unrecognized parameter ignored: [%s].\n", token);
    }
    if (fileName.empty()) {
        ASSERT_FAILED("No file name!");
        throw Brix::Error("No file name given", false, 0, 0);
    }
    if (errorStrings.empty()) {
        ASSERT_FAILED("No error string!");
        throw Brix::Error("No error string provided", false, 0, 0);
    }
}

void ExpandDateMacros(std::string& fileName, ClockReader readClock) {
    if (fileName.find('$') == std::string::npos)
        return;
    const __time64_t now = readClock(nullptr);
    const struct tm* localTime = _localtime64(&now);
    if (localTime == nullptr) {
        ASSERT_FAILED("Strange dates!");
        throw Brix::Error(
            "Internal error: Unable to formulate the current date to replace special strings",
            false, 0, 0);
    }
    const int day = localTime->tm_mday;
    const int month = localTime->tm_mon + 1;
    // The calendar record holds years up to 1900 more than an int does.
    const long long year = localTime->tm_year + 1900LL;
    char number[16];
    std::snprintf(number, sizeof number, "%02d", day);
    ReplaceAll(fileName, "$DAY", number);
    std::snprintf(number, sizeof number, "%02d", month);
    ReplaceAll(fileName, "$MONTH", number);
    std::snprintf(number, sizeof number, "%02lld", year - 2000);
    ReplaceAll(fileName, "$YEAR2", number);
    std::snprintf(number, sizeof number, "%4lld", year);
    ReplaceAll(fileName, "$YEAR4", number);
}

std::string FormatBuildDate(const char* compilerDate) {
    std::string date = compilerDate;
    // The compiler pads a one-digit day with a blank: "Jan  4 2020".
    if (date.size() > 5 && date[3] == ' ' && date[4] == ' ')
        date.erase(4, 1);
    return date;
}

std::string ProgramVersion() {
    std::string version = "(unknown)";
    CFileVersion reader;
    if (reader.Open()) {
        WORD numbers[4];
        if (CFileVersion::GetVersionNumbers(reader.GetFileVersion().c_str(), numbers[0], numbers[1],
                                            numbers[2], numbers[3])) {
            char text[32];
            std::snprintf(text, sizeof text, "%d.%d.%d.%d", numbers[0], numbers[1], numbers[2],
                          numbers[3]);
            version = text;
        } else {
            ASSERT_FAILED("CFileVersion::GetVersionNumbers() failed!");
        }
    }
    reader.Close();
    return version;
}

void PrintUsage() {
    // __DATE__ honours SOURCE_DATE_EPOCH, so reproducible builds show a fixed date.
    const std::string version = ProgramVersion() + " (" + FormatBuildDate(__DATE__) + ")";
    std::printf(kUsageText, version.c_str());
    std::printf("%s", kClosingBlock);
}

namespace {

void PrintFailure(const Brix::Error& error, bool verbose) {
    std::printf("%s.\n\n", error.GetText().c_str());
    if (verbose)
        std::printf("Done. Return value is -1.\n");
}

void EchoSearchStrings(const std::vector<std::string>& errorStrings,
                       const std::vector<std::string>& okStrings) {
    std::printf("Searching for %d error string(s):\n", static_cast<int>(errorStrings.size()));
    for (const std::string& text : errorStrings)
        std::printf("\t[%s]\n", text.c_str());
    if (okStrings.empty()) {
        std::printf("No OK strings.\n");
        return;
    }
    std::printf("Searching for %d OK string(s):\n", static_cast<int>(okStrings.size()));
    for (const std::string& text : okStrings)
        std::printf("\t[%s]\n", text.c_str());
}

} // namespace

int RunCheck() {
    std::string fileName;
    std::vector<std::string> errorStrings;
    std::vector<std::string> okStrings;
    bool verbose = false;

    try {
        ParseCommandLine(fileName, errorStrings, okStrings, verbose);
    } catch (const Brix::Error& error) {
        std::printf("%s.\n\n", error.GetText().c_str());
        PrintUsage();
        if (verbose)
            std::printf("Done. Return value is -1.\n");
        return -1;
    }
    if (verbose)
        EchoSearchStrings(errorStrings, okStrings);

    try {
        ExpandDateMacros(fileName);
    } catch (const Brix::Error& error) {
        PrintFailure(error, verbose);
        return -1;
    }
    if (verbose)
        std::printf("Using file name \"%s\".\n", fileName.c_str());

    if (!FileExists(fileName.c_str(), false)) {
        PrintFailure(Brix::Error("Unable to access file \"" + fileName + "\"", false, 0, 0),
                     verbose);
        return -1;
    }

    int result = 0;
    try {
        result = ScanLogFromBottom(fileName, errorStrings, okStrings, verbose);
    } catch (const Brix::Error& error) {
        PrintFailure(error, verbose);
        return -1;
    }
    if (result == 2)
        result = 0;
    if (verbose)
        std::printf("Done. Return value is %d.\n", result);
    return result;
}
