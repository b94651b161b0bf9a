#pragma once
// The cases of RenameFile and RemoveFile failures: what each name stands for,
// made afresh in a test's own directory. The cases that every platform shares
// are instantiated in windows/FileMoves_test.cpp, each platform's own beside it.

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "tests/support/FileAlias.h"
#include "tests/support/Raised.h"
#include "tests/support/TempDir.h"

enum class Name {
    Null,
    Empty,
    Missing,
    File,
    FullDirectory,
    InMissingDirectory,
    // A file whose read-only bit is set.
    ReadOnlyFile,
    // A file held open through a FileAlias, which lets nothing take its place.
    HeldFile,
    // A name in sysfs, which refuses new files even to root.
    InSysfs,
};

struct RenameCase {
    const char* title;
    Name destination;
    Name source;
    bool replaceExisting;
    ErrorValues error;
    const char* report;
};

struct RemoveCase {
    const char* title;
    Name name;
    std::optional<ErrorValues> error;
    bool reported;
};

inline void PrintTo(const RenameCase& c, std::ostream* out) {
    *out << c.title;
}

inline void PrintTo(const RemoveCase& c, std::ostream* out) {
    *out << c.title;
}

// Makes what a kind of name stands for and gives the name, or nothing for Null.
class NameMaker {
  public:
    NameMaker() = default;
    // Makes a read-only file writable again, so that the directory can go.
    ~NameMaker();
    NameMaker(const NameMaker&) = delete;
    NameMaker& operator=(const NameMaker&) = delete;
    std::optional<std::string> Make(Name kind, const std::string& label);

  private:
    TempDir dir;
    std::string readOnly;
    std::unique_ptr<FileAlias> alias;
};

class RenameFailure : public ::testing::TestWithParam<RenameCase> {};
class RemoveFileCase : public ::testing::TestWithParam<RemoveCase> {};
