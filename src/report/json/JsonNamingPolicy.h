#pragma once

#include <string>
#include <string_view>

namespace zandrel {

// Turns a member name into the name written in JSON.
class JsonNamingPolicy {
 public:
  virtual ~JsonNamingPolicy() = default;
  virtual std::u16string ConvertName(std::u16string_view name) const = 0;
};

}  // namespace zandrel
