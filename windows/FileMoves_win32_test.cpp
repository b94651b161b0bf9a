// What Windows answers for a name that cannot be moved or removed: a directory,
// a file held open without delete sharing, or a read-only file to remove.

#include <cerrno>

#include "tests/support/CaseName.h"
#include "tests/support/FileMoveCases.h"

// On Windows, a directory in the destination's place, a held file there, or a held source all fail
// the move with EACCES, read as "Access denied". In the held source case the destination is
// Missing and replacing is off, so only the source decides the outcome. None of these cases looks
// for an assertion in the trace.
INSTANTIATE_TEST_SUITE_P(WindowsCases, RenameFailure,
                         ::testing::Values(RenameCase{"a directory in the way",
                                                      Name::FullDirectory,
                                                      Name::File,
                                                      true,
                                                      {"Access denied", true, EACCES},
                                                      ""},
                                           RenameCase{"a file held open in the way",
                                                      Name::HeldFile,
                                                      Name::File,
                                                      true,
                                                      {"Access denied", true, EACCES},
                                                      ""},
                                           RenameCase{"a source held open",
                                                      Name::Missing,
                                                      Name::HeldFile,
                                                      false,
                                                      {"Access denied", true, EACCES},
                                                      ""}),
                         [](const auto& info) { return CaseName(info.param.title); });

// All three removals fail with EACCES, which RemoveMessage reads as "Path/file access error".
// POSIX instead gives a full directory the generic removal text. No case reports an assertion.
INSTANTIATE_TEST_SUITE_P(
    WindowsCases, RemoveFileCase,
    ::testing::Values(RemoveCase{"directory with a file in it", Name::FullDirectory,
                                 ErrorValues{"Path/file access error", true, EACCES}, false},
                      RemoveCase{"read only file", Name::ReadOnlyFile,
                                 ErrorValues{"Path/file access error", true, EACCES}, false},
                      RemoveCase{"file held open", Name::HeldFile,
                                 ErrorValues{"Path/file access error", true, EACCES}, false}),
    [](const auto& info) { return CaseName(info.param.title); });
