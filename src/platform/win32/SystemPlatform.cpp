/*
 * Builds the Windows implementation of each platform interface once and hands them out together
 * through Apis().
 */
#include "platform/os/SystemPlatform.h"

#include "platform/win32/Win32AccountApi.h"
#include "platform/win32/Win32ConsoleApi.h"
#include "platform/win32/Win32EventLogApi.h"
#include "platform/win32/Win32IdentityApi.h"
#include "platform/win32/Win32LocaleApi.h"
#include "platform/win32/Win32TimeZoneApi.h"

namespace zandrel {

// Declaration order is build order: zones exists before locale takes it, and each api exists
// before apis binds to it. Held on the heap behind implementations_, their addresses stay fixed
// for as long as apis refers to them.
struct SystemPlatform::Implementations {
  Win32ConsoleApi console;
  Win32TimeZoneApi zones;
  Win32LocaleApi locale{zones};
  Win32EventLogApi eventLog;
  Win32AccountApi accounts;
  Win32IdentityApi identity;
  PlatformApis apis{console, locale, eventLog, accounts, identity};
};

SystemPlatform::SystemPlatform() : implementations_(std::make_unique<Implementations>()) {}
SystemPlatform::~SystemPlatform() = default;
const PlatformApis& SystemPlatform::Apis() const {
  return implementations_->apis;
}

}  // namespace zandrel
