#pragma once

#include "platform/os/IdentityApi.h"

namespace zandrel {

// Reads the name, version and company from the version block of the running exe.
class Win32IdentityApi : public IdentityApi {
 public:
  VersionMetadata ReadVersionMetadata() override;
};

}  // namespace zandrel
