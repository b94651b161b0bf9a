// Carries the version block, compiled from its definition at build time, in a
// section of the program's own file. The section is not loaded into memory:
// GetFileVersionInfoA reads it from the file, as it reads any other program's.

#include "platform/posix/VersionBlock.h"

asm(".pushsection " QUILLORY_VERSION_SECTION ",\"\"\n"
    ".incbin \"" QUILLORY_VERSION_BLOCK_FILE "\"\n"
    ".popsection\n");
