#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

#include "tests/support/CaseName.h"
#include "tests/support/FileText.h"
#include "tests/support/Raised.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"
#include "windows/Files.h"

namespace {

enum class Name { Null, Empty, Missing, File, FullDirectory, InMissingDirectory, Refused };

// Makes what the kind of name stands for and returns the name, or null.
std::optional<std::string> Make(const TempDir& dir, Name kind, const std::string& label) {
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
        std::filesystem::create_directory(path);
        dir.WriteFile(label + "/inside", "");
        return path;
    case Name::InMissingDirectory:
        return path + "/nowhere/" + label;
    case Name::Refused:
        // sysfs refuses new files even to root.
        return "/sys/quillory-test-" + label;
    }
    return std::nullopt;
}

const char* CString(const std::optional<std::string>& name) {
    return name ? name->c_str() : nullptr;
}

std::string Expression(const std::string& text) {
    return "[ Expression = " + text + " ]";
}

} // namespace

struct RenameCase {
    const char* title;
    Name destination;
    Name source;
    bool replaceExisting;
    ErrorValues error;
    const char* report;
};

void PrintTo(const RenameCase& c, std::ostream* out) {
    *out << c.title;
}

class RenameFailure : public ::testing::TestWithParam<RenameCase> {};

TEST_P(RenameFailure, RaisesAndTouchesNothing) {
    const RenameCase& c = GetParam();
    TempDir dir;
    const auto destination = Make(dir, c.destination, "destination");
    const auto source = Make(dir, c.source, "source");
    TraceCapture trace;
    EXPECT_EQ(Raised([&] { RenameFile(CString(destination), CString(source), c.replaceExisting); }),
              c.error);
    if (*c.report != '\0') {
        EXPECT_NE(trace.Text().find(Expression(c.report)), std::string::npos) << trace.Text();
    }
    if (c.source == Name::File) {
        EXPECT_EQ(ReadFile(*source), "source bytes");
    }
    if (c.destination == Name::File) {
        EXPECT_EQ(ReadFile(*destination), "destination bytes");
    }
}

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
                                           RenameCase{"a directory in the way",
                                                      Name::FullDirectory,
                                                      Name::File,
                                                      true,
                                                      {"Unable to move the file", true, EISDIR},
                                                      ""},
                                           RenameCase{"missing destination directory",
                                                      Name::InMissingDirectory,
                                                      Name::File,
                                                      false,
                                                      {"File or path not found", true, ENOENT},
                                                      ""},
                                           RenameCase{"a destination directory that refuses it",
                                                      Name::Refused,
                                                      Name::File,
                                                      false,
                                                      {"Access denied", true, EACCES},
                                                      ""}),
                         [](const auto& info) { return CaseName(info.param.title); });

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

struct RemoveCase {
    const char* title;
    Name name;
    std::optional<ErrorValues> error;
    bool reported;
};

void PrintTo(const RemoveCase& c, std::ostream* out) {
    *out << c.title;
}

class RemoveFileCase : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveFileCase, RemovesOrRaises) {
    const RemoveCase& c = GetParam();
    TempDir dir;
    const auto name = Make(dir, c.name, "name");
    TraceCapture trace;
    const auto raised = Raised([&] { RemoveFile(CString(name)); });
    if (c.error) {
        EXPECT_EQ(raised, *c.error);
    } else {
        EXPECT_FALSE(raised) << "raised " << raised->GetText();
    }
    EXPECT_EQ(trace.Text().find(Expression("name")) != std::string::npos, c.reported);
    if (c.name == Name::File) {
        EXPECT_FALSE(std::filesystem::exists(*name));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveFileCase,
    ::testing::Values(RemoveCase{"file", Name::File, std::nullopt, false},
                      RemoveCase{"null name", Name::Null, std::nullopt, true},
                      RemoveCase{"empty name", Name::Empty, std::nullopt, false},
                      RemoveCase{"missing file", Name::Missing,
                                 ErrorValues{"File or path not found", true, ENOENT}, false},
                      RemoveCase{"directory with a file in it", Name::FullDirectory,
                                 ErrorValues{"Unable to access the file", true, ENOTEMPTY}, false}),
    [](const auto& info) { return CaseName(info.param.title); });
