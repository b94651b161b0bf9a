#include "platform/FileMapping.h"

// The system refuses to cut short a file that is mapped, so no page of a live
// view ever leaves its file.
bool Platform::IsViewDamaged(LPCVOID /*baseAddress*/) {
    return false;
}
