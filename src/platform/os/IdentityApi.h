#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zandrel {

// What the program's build metadata holds about itself; any part may be missing.
struct VersionMetadata {
  std::optional<std::u16string> name;
  std::optional<std::array<uint16_t, 4>> version;
  std::optional<std::u16string> company;
};

// The exe's own version block on Windows; the values compiled in elsewhere.
class IdentityApi {
 public:
  virtual ~IdentityApi() = default;
  virtual VersionMetadata ReadVersionMetadata() = 0;
};

}  // namespace zandrel
