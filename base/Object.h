#pragma once
// The root of the library's class family.

#include <string>

namespace Brix {

class Object {
  public:
    virtual void CheckValid() const {}
    // Replaces `text` with ": [0x<address>]".
    virtual void Describe(std::string& text) const;
    virtual std::string ToString() const;

  protected:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
    ~Object() = default;
};

} // namespace Brix
