#include "platform/LocaleCharset.h"

// Windows converts every code page itself.
std::string LocaleCharsetRefusal() {
    return std::string();
}
