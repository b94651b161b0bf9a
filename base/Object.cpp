/*
 * Describe writes the object's own address in hex; ToString starts from an empty string and
 * returns what Describe, or an override of it, puts there.
 */
#include "base/Object.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace Brix {

void Object::Describe(std::string& text) const {
    char address[32];
    std::snprintf(address, sizeof address, "0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(this));
    text = std::string(": [") + address + "]";
}

std::string Object::ToString() const {
    std::string text;
    Describe(text);
    return text;
}

} // namespace Brix
