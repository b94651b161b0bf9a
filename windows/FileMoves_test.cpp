/*
 * Checks RenameFile and RemoveFile against tables of cases. Each case gives the kind of name to
 * build for each argument, the expected error (text, flag, errno) and any assertion text the trace
 * must show. NameMaker builds the names in a temporary directory and writes "<label> bytes" into
 * each file, so a test can show that a failed call left the contents alone. The POSIX and Windows
 * files add cases to the same suites for errors that each platform answers differently.
 */
#include "tests/support/FileMoveCases.h"

#include <cerrno>
#include <filesystem>

#include "tests/support/CaseName.h"
#include "tests/support/FileText.h"
#include "tests/support/TraceCapture.h"
#include "windows/Files.h"

// Gives back the owner write permission taken from the read-only file. Errors land in ignored
// rather than being thrown, since a destructor must not throw.
NameMaker::~NameMaker() {
    std::error_code ignored;
    if (!readOnly.empty())
        std::filesystem::permissions(readOnly, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ignored);
}

// Null gives no string at all, which CString turns into a null pointer, while Empty gives "".
// Missing is a path under the directory with nothing created there.
std::optional<std::string> NameMaker::Make(Name kind, const std::string& label) {
    const std::string path = dir.Path() + "/" + label;
    switch (kind) {
    case Name::Null:
        return std::nullopt;
    case Name::Empty:
        return std::string();
    case Name::Missing:
        return path;
    case Name::File:
        return dir.WriteFile(label, label + " bytes");
    case Name::FullDirectory:
        // The file "inside" keeps the directory from being empty.
        std::filesystem::create_directory(path);
        dir.WriteFile(label + "/inside", "");
        return path;
    case Name::InMissingDirectory:
        // The "nowhere" directory is never created, so the name's parent is missing.
        return path + "/nowhere/" + label;
    case Name::ReadOnlyFile:
        dir.WriteFile(label, label + " bytes");
        std::filesystem::permissions(path,
                                     std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
        // Kept so the destructor can restore write permission.
        readOnly = path;
        return path;
    case Name::HeldFile:
        dir.WriteFile(label, label + " bytes");
        // The returned name is the one the alias reports, not path. The alias is owned by the
        // maker, so it lives as long as the names.
        alias = std::make_unique<FileAlias>(path);
        return alias->Name();
    case Name::InSysfs:
        // Nothing is created here; the name is only handed to the calls under test.
        return "/sys/quillory-test-" + label;
    }
    // Reached only for a value outside the enumerators.
    return std::nullopt;
}

namespace {

const char* CString(const std::optional<std::string>& name) {
    return name ? name->c_str() : nullptr;
}

// Builds the form in which an assertion's text appears in the trace. For example,
// Expression("name") gives "[ Expression = name ]". The quoted report strings in the tables come
// out quoted inside it.
std::string Expression(const std::string& text) {
    return "[ Expression = " + text + " ]";
}

// Only these kinds were written with "<label> bytes", so only they can be read back and compared.
bool HoldsItsOwnBytes(Name kind) {
    return kind == Name::File || kind == Name::ReadOnlyFile || kind == Name::HeldFile;
}

} // namespace

TEST_P(RenameFailure, RaisesAndTouchesNothing) {
    const RenameCase& c = GetParam();
    NameMaker names;
    const auto destination = names.Make(c.destination, "destination");
    const auto source = names.Make(c.source, "source");
    // The capture starts after the names are built, so only what RenameFile reports is checked.
    TraceCapture trace;
    EXPECT_EQ(Raised([&] { RenameFile(CString(destination), CString(source), c.replaceExisting); }),
              c.error);
    // An empty report means the trace is not checked at all, not that it must be empty.
    if (*c.report != '\0') {
        EXPECT_NE(trace.Text().find(Expression(c.report)), std::string::npos) << trace.Text();
    }
    // After a failure, each file must still hold its own bytes: nothing was moved or overwritten.
    if (HoldsItsOwnBytes(c.source)) {
        EXPECT_EQ(ReadFile(*source), "source bytes");
    }
    if (HoldsItsOwnBytes(c.destination)) {
        EXPECT_EQ(ReadFile(*destination), "destination bytes");
    }
}

// With both names Missing, FileExists fails and no move is tried. An existing destination without
// replacing gives EEXIST, which falls to the generic text. A missing parent directory gives
// ENOENT.
INSTANTIATE_TEST_SUITE_P(Cases, RenameFailure,
                         ::testing::Values(RenameCase{"null destination",
                                                      Name::Null,
                                                      Name::File,
                                                      true,
                                                      {"Invalid arguments", false, 0},
                                                      "\"Bad arguments to RenameFile!\""},
                                           RenameCase{"empty source",
                                                      Name::File,
                                                      Name::Empty,
                                                      true,
                                                      {"Invalid arguments", false, 0},
                                                      "\"Bad arguments to RenameFile!\""},
                                           RenameCase{"missing source",
                                                      Name::Missing,
                                                      Name::Missing,
                                                      false,
                                                      {"The source file does not exist", false, 0},
                                                      "\"RenameFile: Source file does not exit!\""},
                                           RenameCase{"existing destination without replacing",
                                                      Name::File,
                                                      Name::File,
                                                      false,
                                                      {"Unable to move the file", true, EEXIST},
                                                      ""},
                                           RenameCase{"missing destination directory",
                                                      Name::InMissingDirectory,
                                                      Name::File,
                                                      false,
                                                      {"File or path not found", true, ENOENT},
                                                      ""}),
                         [](const auto& info) { return CaseName(info.param.title); });

// First moves to a free name without replacing, then replaces an existing file. The moved-from
// name must be gone afterwards.
TEST(RenameFile, MovesToAFreeNameOrReplacesWhenAsked) {
    TempDir dir;
    const std::string source = dir.WriteFile("source", "new");
    const std::string moved = dir.Path() + "/moved";
    RenameFile(moved.c_str(), source.c_str(), false);
    EXPECT_EQ(ReadFile(moved), "new");

    const std::string old = dir.WriteFile("old", "old");
    RenameFile(old.c_str(), moved.c_str(), true);
    EXPECT_EQ(ReadFile(old), "new");
    EXPECT_FALSE(std::filesystem::exists(moved));
}

TEST_P(RemoveFileCase, RemovesOrRaises) {
    const RemoveCase& c = GetParam();
    NameMaker names;
    const auto name = names.Make(c.name, "name");
    TraceCapture trace;
    const auto raised = Raised([&] { RemoveFile(CString(name)); });
    // A case without an error must not raise. The message prints the unexpected error's text.
    if (c.error) {
        EXPECT_EQ(raised, *c.error);
    } else {
        EXPECT_FALSE(raised) << "raised " << raised->GetText();
    }
    // Only the null name case reports, through ASSERT(name) appearing as "[ Expression = name ]".
    EXPECT_EQ(trace.Text().find(Expression("name")) != std::string::npos, c.reported);
    if (c.name == Name::File) {
        EXPECT_FALSE(std::filesystem::exists(*name));
    }
    if (c.error && HoldsItsOwnBytes(c.name)) {
        EXPECT_EQ(ReadFile(*name), "name bytes");
    }
}

// The empty name neither throws nor reports, because RemoveFile returns early. A missing file
// gives ENOENT, read as "File or path not found".
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveFileCase,
    ::testing::Values(RemoveCase{"file", Name::File, std::nullopt, false},
                      RemoveCase{"null name", Name::Null, std::nullopt, true},
                      RemoveCase{"empty name", Name::Empty, std::nullopt, false},
                      RemoveCase{"missing file", Name::Missing,
                                 ErrorValues{"File or path not found", true, ENOENT}, false}),
    [](const auto& info) { return CaseName(info.param.title); });
