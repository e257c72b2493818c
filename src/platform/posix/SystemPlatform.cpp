/*
 * Owns one POSIX implementation of each platform interface and hands them out together as
 * PlatformApis.
 */
#include "platform/os/SystemPlatform.h"

#include "platform/posix/BuildIdentityApi.h"
#include "platform/posix/PosixAccountApi.h"
#include "platform/posix/PosixConsoleApi.h"
#include "platform/posix/PosixEventLogApi.h"
#include "platform/posix/PosixLocaleApi.h"

namespace zandrel {

struct SystemPlatform::Implementations {
  PosixConsoleApi console;
  PosixLocaleApi locale;
  PosixEventLogApi eventLog;
  PosixAccountApi accounts;
  BuildIdentityApi identity;
  // Declared after the members it refers to, so they are built before it and it is destroyed
  // before them.
  PlatformApis apis{console, locale, eventLog, accounts, identity};
};

SystemPlatform::SystemPlatform() : implementations_(std::make_unique<Implementations>()) {}
SystemPlatform::~SystemPlatform() = default;
// The references it returns stay valid only while this object lives.
const PlatformApis& SystemPlatform::Apis() const {
  return implementations_->apis;
}

}  // namespace zandrel
