#pragma once

#include <cstdint>
#include <string>

namespace zandrel {

class CultureInfo;

// The operations every value of the tool's own types offers: a text form, untyped equality
// and a hash. Untyped equality takes a pointer to this interface; nullptr means "no value".
class Object {
 public:
  virtual ~Object() = default;

  virtual std::u16string ToString(const CultureInfo& culture) const = 0;
  virtual bool Equals(const Object* value) const = 0;
  virtual int32_t GetHashCode() const = 0;

 protected:
  Object() = default;
  Object(const Object&) = default;
  Object& operator=(const Object&) = default;
};

}  // namespace zandrel
