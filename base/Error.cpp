/*
 * Constructors and Clear for Error; Clear assigns a default-built Error over the object.
 */
#include "base/Error.h"

namespace Brix {

Error::Error(const std::string& text, bool flag, std::int32_t code, std::int32_t detail)
    : text(text), flag(flag), code(code), detail(detail) {}

// Null text becomes an empty string.
Error::Error(const char* text, bool flag, std::int32_t code, std::int32_t detail)
    : text(text != nullptr ? text : ""), flag(flag), code(code), detail(detail) {}

void Error::Clear() { *this = Error(); }

} // namespace Brix
