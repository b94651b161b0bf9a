#include "platform/Journal.h"

// A statically linked program cannot load libsystemd, which is only ever a shared library.
const char* JournalUnavailable() {
    return "this static build cannot read the systemd journal; the Debian package's can";
}
