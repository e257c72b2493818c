#include "platform/os/SystemPlatform.h"

#include "platform/posix/BuildIdentityApi.h"
#include "platform/posix/PosixAccountApi.h"
#include "platform/posix/PosixConsoleApi.h"
#include "platform/posix/PosixEventLogApi.h"
#include "platform/posix/PosixLocaleApi.h"

namespace zandrel {

struct SystemPlatform::Parts {
  PosixConsoleApi console;
  PosixLocaleApi locale;
  PosixEventLogApi eventLog;
  PosixAccountApi accounts;
  BuildIdentityApi identity;
  PlatformApis apis{console, locale, eventLog, accounts, identity};
};

SystemPlatform::SystemPlatform() : parts_(std::make_unique<Parts>()) {}
SystemPlatform::~SystemPlatform() = default;
const PlatformApis& SystemPlatform::Apis() const {
  return parts_->apis;
}

}  // namespace zandrel
