/*
 * Checks how the scanner reads UTF-16LE logs. Their lines are turned into UTF-8 before strings and
 * patterns match and before -v prints them, and line numbers stay right across a long file.
 * Utf16LogRun covers logs with the mark. MarklessUtf16Run covers logs without it, which are read
 * as UTF-16LE only when zeros end at an even offset, when an older rotated copy begins with the
 * mark, or when -encoding says so. Verdict builds the expected verbose tail, and both
 * parameterised tests compare it with everything after the line naming the file.
 */
#include <chrono>
#include <filesystem>

#include "tests/cli/CliFixture.h"
#include "tests/support/Gzip.h"

namespace {

// The byte order mark in UTF-8 form, as the scanner prints it at the start of a top line that
// carries one; the UTF-8 log case keeps it as its own bytes.
const std::string kMark = "\xEF\xBB\xBF";

// Builds the verbose text after the file name line: a "Matched an <kind> <term>" line unless kind
// is empty, then the count and the Done line. For example, Verdict("error", 2, "Fatal", 2, 1)
// gives a match 2 line(s) from the bottom with [Fatal], then "Processed 2 lines" and "Return value
// is 1". Pass term "pattern" for -re searches.
std::string Verdict(const std::string& kind, int line, const std::string& text, int processed,
                    int status, const std::string& term = "string") {
    std::string out;
    if (!kind.empty())
        out = "Matched an " + kind + " " + term + " " + std::to_string(line) +
              " line(s) from the bottom of the file: [" + text + "]\n";
    return out + "Processed " + std::to_string(processed) +
           " lines from the bottom of the file.\nDone. Return value is " + std::to_string(status) +
           ".\n";
}

} // namespace

// One UTF-16LE case: the raw file bytes, the search options in order, and the expected status and
// verbose tail.
struct Utf16Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> strings; // search options, as given
    int status;
    std::string verdict; // the output after the echo and file name lines
};

void PrintTo(const Utf16Case& c, std::ostream* out) {
    *out << c.name;
}

class Utf16LogRun : public Cli, public ::testing::WithParamInterface<Utf16Case> {};

TEST_P(Utf16LogRun, GivesTheVerdictOfItsUtf8Lines) {
    const Utf16Case& c = GetParam();
    std::vector<std::string> arguments{Log(c.bytes)};
    arguments.insert(arguments.end(), c.strings.begin(), c.strings.end());
    // -v is always added last, so the output holds the echo, the file name line and then the
    // verdict.
    arguments.push_back("-v");
    const ProcessResult result = Run(arguments);
    EXPECT_EQ(result.status, c.status);
    const std::string tag = ".\n";
    const std::size_t fileLine = result.out.find("Using file name");
    ASSERT_NE(fileLine, std::string::npos) << result.out;
    // The tail starts just after the first ".\n" following "Using file name", which ends that
    // line; the ASSERT above ensures that search starts from a real position.
    EXPECT_EQ(result.out.substr(result.out.find(tag, fileLine) + tag.size()), c.verdict);
}

// What the cases fix: the mark and a CR stay in the shown top line, yet a ^...$ pattern matches as
// if neither were there. Strings match the UTF-8 form, so a Latin-1 byte string finds nothing. An
// unpaired surrogate is shown as, and matched by, the three bytes given with -e. An odd last byte
// adds no line. The mark alone is one line, which an empty string matches. Without a mark the
// bytes are read as 8-bit: zeros split the text, so Fatal is not found but the ok string F is, on
// the line shown as [Fatal].
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16LogRun,
    ::testing::Values(
        Utf16Case{"error before ok",
                  Utf16Log(u"Started\nFatal: disk full\nrunning\n"),
                  {"-e", "Fatal", "-ok", "Started"},
                  1,
                  Verdict("error", 2, "Fatal: disk full", 2, 1)},
        Utf16Case{"zero code units before a line's text",
                  Utf16Log(std::u16string(u"Started\n") + std::u16string(300, u'\0') +
                           u"Fatal: disk full\n"),
                  {"-e", "Fatal", "-ok", "Started"},
                  1,
                  Verdict("error", 1, "Fatal: disk full", 1, 1)},
        Utf16Case{"zero code units inside a line",
                  Utf16Log(std::u16string(u"Started\nrequest ha") + std::u16string(4, u'\0') +
                           u"Fatal: disk full\n"),
                  {"-e", "Fatal", "-ok", "Started"},
                  1,
                  Verdict("error", 1, "request haFatal: disk full", 1, 1)},
        Utf16Case{"ok on the top line keeps the mark",
                  Utf16Log(u"Started\r\nrunning\r\n"),
                  {"-e", "Fatal", "-ok", "Started"},
                  0,
                  Verdict("ok", 2, kMark + "Started\r", 2, 0)},
        Utf16Case{"a pattern sees no mark and no CR, -v shows both",
                  Utf16Log(u"Fatal: disk full\r\nrunning\r\n"),
                  {"-re", "^Fatal.*full$", "-ok", "Started"},
                  1,
                  Verdict("error", 2, kMark + "Fatal: disk full\r", 2, 1, "pattern")},
        Utf16Case{"printed in UTF-8",
                  Utf16Log(u"Fehler: \u00dcbertemperatur \u20AC \U0001F525\nok"),
                  {"-e", "Fehler"},
                  1,
                  Verdict("error", 2,
                          kMark + "Fehler: \xC3\x9C"
                                  "bertemperatur \xE2\x82\xAC \xF0\x9F\x94\xA5",
                          2, 1)},
        Utf16Case{"non-ASCII string as UTF-8 bytes",
                  Utf16Log(u"\u00dcberhitzt\nok\n"),
                  {"-e", "\xC3\x9C"
                         "ber"},
                  1,
                  Verdict("error", 2,
                          kMark + "\xC3\x9C"
                                  "berhitzt",
                          2, 1)},
        Utf16Case{"non-ASCII string in Latin-1 bytes",
                  Utf16Log(u"\u00dcberhitzt\nok\n"),
                  {"-e", "\xDC"
                         "ber"},
                  0,
                  Verdict("", 0, "", 2, 0)},
        Utf16Case{"lone surrogate",
                  Utf16Log(std::u16string{'x', 0xD800, '\n'}),
                  {"-e", "\xEF\xBF\xBD"},
                  1,
                  Verdict("error", 1, kMark + "x\xEF\xBF\xBD", 1, 1)},
        Utf16Case{"odd last byte",
                  Utf16Log(u"Fatal\nok", "\x0A"),
                  {"-e", "Fatal"},
                  1,
                  Verdict("error", 2, kMark + "Fatal", 2, 1)},
        Utf16Case{"mark alone", "\xFF\xFE", {"-e", ""}, 1, Verdict("error", 1, kMark, 1, 1)},
        Utf16Case{"no mark: bytes",
                  std::string("F\0a\0t\0a\0l\0\n\0o\0k\0", 16),
                  {"-e", "Fatal", "-ok", "F"},
                  0,
                  Verdict("ok", 2, "Fatal", 2, 0)},
        Utf16Case{"UTF-8 mark stays",
                  kMark + "Fatal\nok\n",
                  {"-e", "Fatal"},
                  1,
                  Verdict("error", 2, kMark + "Fatal", 2, 1)}));

// 150,001 lines in all, each with a non-ASCII letter and 0 to 6 emoji of two code units each. Line
// lengths keep changing, so line ends fall at varied offsets, yet the top line must be numbered
// 150001 and the count must equal it.
TEST_F(Cli, Utf16LogNumbersLinesAcrossManyPieces) {
    std::u16string text = u"Fatal: first line\n";
    for (int i = 0; i < 150000; ++i) {
        text += u"line \u00e9 ";
        for (int k = 0; k < i % 7; ++k)
            text += u"\U0001F600";
        text += u"\n";
    }
    const ProcessResult result = Run({Log(Utf16Log(text)), "-e", "Fatal", "-v"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("Matched an error string 150001 line(s) from the bottom of the "
                              "file: [" +
                              kMark + "Fatal: first line]\nProcessed 150001 lines"),
              std::string::npos)
        << result.out.substr(0, 500);
}

namespace {

// UTF-16LE text without the mark, as the log holds it after a copytruncate rotation.
std::string Utf16Text(const std::u16string& text) {
    // Drops the first two bytes, the mark, leaving bare UTF-16LE code units.
    return Utf16Log(text).substr(2);
}

// 4096 zeros, an even count, so UTF-16LE text after it starts at an even offset; adding one byte
// makes the offset odd, as one case does.
const std::string kHole(4096, '\0');

} // namespace

// Files beside app.log, newest first, with extra options and the expected status and tail; DIR/ in
// the tail stands for the test directory.
struct MarklessCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files; // app.log first
    std::vector<std::string> options; // after the search strings
    int status;
    std::string verdict; // the output after the echo and file name lines; DIR for the folder
};

void PrintTo(const MarklessCase& c, std::ostream* out) {
    *out << c.name;
}

class MarklessUtf16Run : public Cli, public ::testing::WithParamInterface<MarklessCase> {};

TEST_P(MarklessUtf16Run, IsReadAsUtf16OnlyWhereItsBytesAndHistoryShowIt) {
    const MarklessCase& c = GetParam();
    // Each file written a minute before the one above it, as a rotator leaves them.
    const auto now = std::filesystem::file_time_type::clock::now();
    // File i is stamped i minutes before now, so app.log is the newest and each higher number
    // older, the order the cases list them in.
    for (std::size_t i = 0; i < c.files.size(); ++i)
        std::filesystem::last_write_time(Log(c.files[i].second, c.files[i].first),
                                         now - std::chrono::minutes(i));
    // Only app.log is named, so the other files can matter only through the scanner looking at
    // them itself.
    std::vector<std::string> arguments{dir.Name("app.log"), "-e", "FATAL", "-ok", "Service started",
                                       "-v"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ProcessResult result = Run(arguments);
    EXPECT_EQ(result.status, c.status);
    const std::string tag = ".\n";
    const std::size_t fileLine = result.out.find("Using file name");
    ASSERT_NE(fileLine, std::string::npos) << result.out;
    std::string verdict = c.verdict;
    // Each DIR/ becomes dir.Name(""), the directory's prefix in front of a file name.
    for (std::size_t at = verdict.find("DIR/"); at != std::string::npos; at = verdict.find("DIR/"))
        verdict.replace(at, 4, dir.Name(""));
    EXPECT_EQ(result.out.substr(result.out.find(tag, fileLine) + tag.size()), verdict);
}

// markless UTF-16LE is recognized when an older copy, plain or gzip and up to two copies up,
// starts with the mark, or when zeros end at an even offset. At an odd offset the text stays bytes
// and nothing matches. An 8-bit log stays 8-bit beside a UTF-16LE copy, and an 8-bit bottom line
// below UTF-16LE ones is still found. The option and its value ignore case, auto acts as if
// nothing were given, and 8bit turns the zeros rule off. An empty app.log with -rotated moves on
// to app.log.1.gz.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarklessUtf16Run,
    ::testing::Values(
        MarklessCase{"after a copytruncate, beside the copy with the mark",
                     {{"app.log", Utf16Text(u"request served\nFATAL Out of memory\n")},
                      {"app.log.1", Utf16Log(u"Service started\nrequest served\n")}},
                     {},
                     1,
                     Verdict("error", 1, "FATAL Out of memory", 1, 1)},
        MarklessCase{"after two, the mark two copies up",
                     {{"app.log", Utf16Text(u"FATAL Out of memory\n")},
                      {"app.log.1", Utf16Text(u"request served\n")},
                      {"app.log.2", Utf16Log(u"Service started\n")}},
                     {},
                     1,
                     Verdict("error", 1, "FATAL Out of memory", 1, 1)},
        MarklessCase{"beside a compressed copy with the mark",
                     {{"app.log", Utf16Text(u"FATAL Out of memory\n")},
                      {"app.log.1.gz", Gzip(Utf16Log(u"Service started\n"))}},
                     {},
                     1,
                     Verdict("error", 1, "FATAL Out of memory", 1, 1)},
        MarklessCase{"a compressed copy without the mark, the mark one copy up",
                     {{"app.log", ""},
                      {"app.log.1.gz", Gzip(Utf16Text(u"request served\nFATAL Out of memory\n"))},
                      {"app.log.2.gz", Gzip(Utf16Log(u"Service started\n"))}},
                     {"-rotated", "4"},
                     1,
                     "File \"DIR/app.log\" is empty.\n\nUsing rotated file \"DIR/app.log.1.gz\".\n" +
                         Verdict("error", 1, "FATAL Out of memory", 1, 1)},
        MarklessCase{"after zeros, at an even offset",
                     {{"app.log", kHole + Utf16Text(u"request served\nFATAL Out of memory\n")}},
                     {},
                     1,
                     Verdict("error", 1, "FATAL Out of memory", 1, 1)},
        MarklessCase{"after zeros, at an odd offset: bytes",
                     {{"app.log", kHole + "x" + Utf16Text(u"FATAL Out of memory\n")}},
                     {},
                     0,
                     Verdict("", 0, "", 2, 0)},
        MarklessCase{"8-bit text after zeros",
                     {{"app.log", kHole + "request served\nFATAL Out of memory\n"}},
                     {},
                     1,
                     Verdict("error", 1, "FATAL Out of memory", 1, 1)},
        MarklessCase{"an 8-bit log beside a UTF-16LE copy",
                     {{"app.log", "request served\nFATAL Out of memory\n"},
                      {"app.log.1", Utf16Log(u"Service started\n")}},
                     {},
                     1,
                     Verdict("error", 1, "FATAL Out of memory", 1, 1)},
        MarklessCase{"an 8-bit line below UTF-16LE ones, beside a UTF-16LE copy",
                     {{"app.log", Utf16Text(std::u16string(40, u'x') + u"\nrequest served\n") +
                                      "FATAL\n"},
                      {"app.log.1", Utf16Log(u"Service started\n")}},
                     {},
                     1,
                     Verdict("error", 1, "FATAL", 1, 1)},
        MarklessCase{"utf-16le without any sign",
                     {{"app.log", Utf16Text(u"Service started\nFATAL Out of memory\n")}},
                     {"-ENCODING", "Utf-16LE"},
                     1,
                     Verdict("error", 1, "FATAL Out of memory", 1, 1)},
        MarklessCase{"8bit after zeros",
                     {{"app.log", kHole + Utf16Text(u"request served\nFATAL Out of memory\n")}},
                     {"-encoding", "8bit"},
                     0,
                     Verdict("", 0, "", 3, 0)},
        MarklessCase{"8bit keeps the mark",
                     {{"app.log", Utf16Log(u"FATAL Out of memory\n")}},
                     {"-encoding", "8bit"},
                     1,
                     Verdict("error", 1, kMark + "FATAL Out of memory", 1, 1)},
        MarklessCase{"auto",
                     {{"app.log", kHole + Utf16Text(u"FATAL Out of memory\n")}},
                     {"-encoding", "auto"},
                     1,
                     Verdict("error", 1, "FATAL Out of memory", 1, 1)}));

// A wrong or missing -encoding value is refused before any scan: the first output line names the
// problem, the usage follows, and the status is 255.
TEST_F(Cli, AnEncodingThatIsNoneShowsTheUsageScreen) {
    const std::string log = Log("FATAL\n");
    const struct {
        std::vector<std::string> arguments;
        std::string firstLine;
    } cases[] = {
        {{log, "-e", "FATAL", "-encoding", "utf-8"},
         "The encoding after -encoding must be auto, 8bit or utf-16le, not \"utf-8\"."},
        {{log, "-e", "FATAL", "-encoding"}, "Missing encoding after -encoding."},
    };
    for (const auto& c : cases) {
        const ProcessResult result = Run(c.arguments);
        EXPECT_EQ(result.out.substr(0, result.out.find('\n')), c.firstLine);
        EXPECT_NE(result.out.find("Usage:"), std::string::npos);
        EXPECT_EQ(result.status, 255);
    }
}

// Patterns read a line too long to hold whole; its mark is no text for them either.
TEST_F(Cli, AUtf16LongTopLineStartsAfterItsMarkForPatterns) {
    // The top line is 300,000 x code units long, too long to hold whole, and ends with CR LF.
    const std::string log =
        Log(Utf16Log(u"Fatal: " + std::u16string(300000, u'x') + u"\r\nrunning\r\n"));
    // ^ must meet "Fatal" itself, so the pattern has to start after the mark, and $ must meet the
    // last x, before the CR.
    EXPECT_EQ(Run({log, "-re", "^Fatal: x+$", "-ok", "Started"}).status, 1);
    // The plugin, given the same log with -E, reports the pattern found 2 lines up and shows the
    // cut line starting at "Fatal", without the mark.
    const ProcessResult plugin =
        Run({"-f", log, "-E", "^Fatal: x+$", "-o", "Started"}, {}, QUILLORY_PLUGIN_BINARY);
    EXPECT_EQ(plugin.status, 2);
    const std::string shown = "QUILLORY CRITICAL - error pattern \"^Fatal: x+$\" found 2 line(s) "
                              "from the bottom of " +
                              log + ": [Fatal: xxx";
    EXPECT_EQ(plugin.out.substr(0, shown.size()), shown);
}
