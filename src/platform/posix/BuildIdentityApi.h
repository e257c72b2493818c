#pragma once

#include "platform/os/IdentityApi.h"

namespace zandrel {

// The name, version and company compiled in from the build's own metadata.
class BuildIdentityApi : public IdentityApi {
 public:
  VersionMetadata ReadVersionMetadata() override;
};

}  // namespace zandrel
