/*
 * Error holds a text, a flag and two 32-bit numbers, which a constructor sets together and getters
 * read back. TimeoutError and InterruptedError only forward to that constructor, so their type is
 * all that sets them apart.
 */
#pragma once
// The one exception type of the library and its two marker kinds.

#include <cstdint>
#include <string>

#include "base/Object.h"

namespace Brix {

class Error : public Object {
  public:
    Error() = default;
    Error(const std::string& text, bool flag, std::int32_t code, std::int32_t detail);
    Error(const char* text, bool flag, std::int32_t code, std::int32_t detail);

    // Resets all four values to their defaults.
    virtual void Clear();
    // Does nothing in Error itself; the argument is ignored unless a subclass overrides it.
    virtual void Hook(std::int32_t) {}

    const std::string& GetText() const { return text; }
    bool Flag() const { return flag; }
    std::int32_t Code() const { return code; }
    std::int32_t Detail() const { return detail; }

  private:
    std::string text;
    bool flag = false;
    std::int32_t code = 0;
    std::int32_t detail = 0;
};

class TimeoutError : public Error {
  public:
    TimeoutError(const char* text, bool flag, std::int32_t code, std::int32_t detail)
        : Error(text, flag, code, detail) {}
};

class InterruptedError : public Error {
  public:
    InterruptedError(const char* text, bool flag, std::int32_t code, std::int32_t detail)
        : Error(text, flag, code, detail) {}
};

} // namespace Brix
