#include <gtest/gtest.h>

#include "logon_source/AccountLookupFailure.h"
#include "logon_source/ResolveAccountName.h"
#include "platform/runtime/Utf.h"
#include "platform/win32/Win32AccountApi.h"

namespace zandrel {
namespace {

// The name LSA gives, or "failed: <code>".
std::string Resolve(const std::u16string& sid) {
  Win32AccountApi api;
  try {
    return Utf16ToUtf8(ResolveAccountName(api, sid));
  } catch (const AccountLookupFailure& failure) {
    return "failed: " + std::to_string(failure.Code());
  }
}

TEST(Win32AccountApiTest, RealLsaNamesWellKnownAccounts) {
  EXPECT_EQ(Resolve(u"S-1-5-18"), "NT AUTHORITY\\SYSTEM");
  EXPECT_EQ(Resolve(u"S-1-5-32-544"), "BUILTIN\\Administrators");
  // A well-known group with an empty domain name: the name alone.
  EXPECT_EQ(Resolve(u"S-1-1-0"), "Everyone");
}

TEST(Win32AccountApiTest, RealLsaFailuresAreLookupFailures) {
  EXPECT_EQ(Resolve(u"S-1-5-21-1-2-3-4444"), "failed: 1332");  // not mapped
  EXPECT_EQ(Resolve(u"alice"), "failed: 1337");                // no identifier
}

}  // namespace
}  // namespace zandrel
