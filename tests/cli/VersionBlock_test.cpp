/*
 * Checks that the program's usage screen takes its version from the version section of its own
 * file. SetUp copies the built program into the fixture's folder, and every test then works only
 * on that copy. RewriteFileVersion compiles a version definition with the version compiler and
 * puts the result into the copy's section through objcopy. ShownVersion runs the copy with no
 * arguments and cuts the version out of what it prints. The last test runs the compiler alone on
 * broken definitions and checks each message down to its line.
 */
#include <filesystem>

#include "tests/cli/CliFixture.h"

// A copy of the built program with its version block rewritten or removed: the
// usage screen shows what the copy's own file says.

namespace {

// The leading newline makes the match start at the beginning of a line, and the spaces are part of
// the label's padding, so the version text begins right after them.
const std::string kVersionLine = "\nVersion:          ";

class VersionBlock : public Cli {
  protected:
    void SetUp() override { std::filesystem::copy_file(TestedProgram(QUILLORY_BINARY), copy); }
    // The copy's path always goes last, after the caller's options, which is where objcopy takes
    // the file to change.
    void Objcopy(const std::vector<std::string>& arguments) const {
        std::vector<std::string> all = arguments;
        all.push_back(copy);
        const ProcessResult result = RunProgram(QUILLORY_OBJCOPY, all);
        ASSERT_EQ(result.status, 0) << result.err;
    }
    // Only the FileVersion string varies between calls. The FILEVERSION numbers stay fixed, so the
    // cases show which of the two the usage screen reads.
    void RewriteFileVersion(const std::string& fileVersion) const {
        const std::string definition = dir.WriteFile(
            "copy.version",
            "FILEVERSION 4, 1, 2, 99\nTRANSLATION 0x0409, 1200\nVALUE \"FileVersion\", \"" +
                fileVersion + "\"\n");
        const std::string block = dir.Path() + "/copy.versionblock";
        const ProcessResult compiled =
            RunBuiltProgram(QUILLORY_VERSION_COMPILER, {definition, block});
        ASSERT_EQ(compiled.status, 0) << compiled.err;
        // The section is replaced in place, so each call undoes the previous rewrite.
        Objcopy({"--update-section", ".vs_version_info=" + block});
    }
    // The version text of the copy's usage screen, without the build date.
    std::string ShownVersion() const {
        const ProcessResult result = RunBuiltProgram(copy, {});
        // A run with no arguments shows the usage screen and exits with 255.
        EXPECT_EQ(result.status, 255);
        const std::size_t at = result.out.find(kVersionLine);
        if (at == std::string::npos)
            return "<no version line>";
        const std::size_t start = at + kVersionLine.size();
        // The text ends before " (", where the build date begins. If " (" is missing, find gives
        // npos and substr keeps the rest of the output.
        return result.out.substr(start, result.out.find(" (", start) - start);
    }
    // dir belongs to the Cli base, which is built before this member, so dir.Path() is ready here.
    const std::string copy = dir.Path() + "/quillory";
};

// 65537 comes out as 1, which is 65537 - 65536, and a string with dots in place of commas gives
// "(unknown)".
TEST_F(VersionBlock, ShowsTheFileVersionOfTheCopysOwnBlock) {
    const struct {
        const char* fileVersion;
        const char* shown;
    } cases[] = {
        {"4, 1, 2, 99", "4.1.2.99"},
        {"4,1,2,65537", "4.1.2.1"},
        {"4.1.2.99", "(unknown)"},
    };
    for (const auto& c : cases) {
        RewriteFileVersion(c.fileVersion);
        EXPECT_EQ(ShownVersion(), c.shown) << c.fileVersion;
    }
}

TEST_F(VersionBlock, CopyWithoutVersionBlockShowsUnknown) {
    Objcopy({"--remove-section", ".vs_version_info"});
    EXPECT_EQ(ShownVersion(), "(unknown)");
}

TEST_F(VersionBlock, CompilerRefusesBadDefinitionsWithTheirLine) {
    const struct {
        const char* definition;
        const char* message;
    } cases[] = {
        {"TRANSLATION 0x0409, 1200\nFILEVERSION 3, 0, 0\n", ":2: ',' expected"},
        {"TRANSLATION 0x0409, 1200\n\nFILEVERSION 3, 0, 0, 65536\n",
         ":3: number larger than 65535"},
        {"# comment\nFILEVERSON 3, 0, 0, 17\n", ":2: unknown statement \"FILEVERSON\""},
        {"TRANSLATION 0x0409, 1200\nVALUE \"Name\", \"a\xff\"\n", ":2: text that is not UTF-8"},
        {"TRANSLATION 0x0409, 1200\nVALUE \"Name\", \"\xc0\xaf\"\n", ":2: text that is not UTF-8"},
        {"TRANSLATION 0x0409, 1200\nVALUE \"\xed\xa0\x80\", \"a\"\n", ":2: text that is not UTF-8"},
        {"TRANSLATION 0x0409, 1200\nVALUE \"Name\", \"\xf4\x90\x80\x80\"\n",
         ":2: text that is not UTF-8"},
        {"TRANSLATION 0x0409, 1200\nVALUE \"Name\", \"a\xe2\x82\"\n", ":2: text that is not UTF-8"},
        {"TRANSLATION 0x0409, 1200 x\n", ":1: unexpected text at the end of the statement"},
        {"VALUE \"FileVersion\", \"3, 0, 0, 17\"\n", ": no TRANSLATION statement"},
    };
    for (const auto& c : cases) {
        // Every case overwrites the same file, so the expected prefix stays the same.
        const std::string definition = dir.WriteFile("bad.version", c.definition);
        const ProcessResult result = RunBuiltProgram(
            QUILLORY_VERSION_COMPILER, {definition, dir.Path() + "/bad.versionblock"});
        EXPECT_EQ(result.status, 1) << c.definition;
        // The byte cases must each be refused as text that is not UTF-8.
        EXPECT_EQ(result.err, definition + c.message + "\n");
    }
}

} // namespace
