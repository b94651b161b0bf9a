// What the POSIX calls answer for a name that cannot be moved or removed.

#include <cerrno>

#include "tests/support/CaseName.h"
#include "tests/support/FileMoveCases.h"

// POSIX refuses a full directory in the destination's place with EISDIR, which RenameMessage has
// no entry for, so the generic text appears. A name under sysfs is refused with EACCES, read as
// "Access denied". The empty last field means no assertion text is looked for in the trace.
INSTANTIATE_TEST_SUITE_P(PosixCases, RenameFailure,
                         ::testing::Values(RenameCase{"a directory in the way",
                                                      Name::FullDirectory,
                                                      Name::File,
                                                      true,
                                                      {"Unable to move the file", true, EISDIR},
                                                      ""},
                                           RenameCase{"a destination directory that refuses it",
                                                      Name::InSysfs,
                                                      Name::File,
                                                      false,
                                                      {"Access denied", true, EACCES},
                                                      ""}),
                         [](const auto& info) { return CaseName(info.param.title); });

// A directory that still holds a file fails with ENOTEMPTY. That falls to the generic removal
// text, and nothing is reported to the trace.
INSTANTIATE_TEST_SUITE_P(PosixCases, RemoveFileCase,
                         ::testing::Values(RemoveCase{
                             "directory with a file in it", Name::FullDirectory,
                             ErrorValues{"Unable to access the file", true, ENOTEMPTY}, false}),
                         [](const auto& info) { return CaseName(info.param.title); });
