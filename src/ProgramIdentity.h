#pragma once

#include <string>

#include "platform/os/IdentityApi.h"

namespace zandrel {

// The name, version and company that the help page and the table footer show.
struct ProgramIdentity {
  std::u16string Name;
  std::u16string Version;
  std::u16string Company;

  // The metadata's values, with "Zandrel", "1.0.0.0" and "Ostrelle" where it lacks them.
  static ProgramIdentity FromMetadata(const VersionMetadata& metadata);
};

}  // namespace zandrel
