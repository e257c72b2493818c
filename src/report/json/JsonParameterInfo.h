#pragma once

#include <any>
#include <string>
#include <typeindex>

namespace zandrel {

// One parameter of the constructor that makes an object from JSON values; it is linked with
// the property of the same name.
struct JsonParameterInfo {
  std::u16string Name;
  std::type_index ParameterType;
  int Position;
  bool HasDefaultValue;
  std::any DefaultValue;
  // Takes effect only where the options enforce nullable marks.
  bool IsNullable;
};

}  // namespace zandrel
