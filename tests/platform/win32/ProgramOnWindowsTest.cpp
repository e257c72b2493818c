// The main flow on Windows: the event log scripted (Wine's is a stub), the accounts from the
// real LSA.
#include <gtest/gtest.h>

#include "Program.h"
#include "fakes/FakeConsoleApi.h"
#include "fakes/FakeEventLogApi.h"
#include "fakes/FakeLocaleApi.h"
#include "platform/culture/DateTime.h"
#include "platform/win32/Win32AccountApi.h"
#include "platform/win32/Win32IdentityApi.h"

namespace zandrel {
namespace {

// The log is scripted through the fake, but account names come from the real LSA. Output therefore
// depends on how Windows maps each SID.
TEST(ProgramOnWindowsTest, NamesAccountsThroughTheRealLsa) {
  FakeConsoleApi console;
  FakeLocaleApi locale;
  FakeEventLogApi eventLog;
  Win32AccountApi accounts;
  Win32IdentityApi identity;
  const uint64_t logon = 133864129310000000;  // 2025-03-14 08:02:11 UTC
  const uint64_t minute = DateTime::TicksPerMinute;
  // The second event falls one minute after the first for the same SID, so the CSV pairs them and
  // gives DurationMinutes 1. The third SID is not mapped by LSA, so it is printed as the SID text
  // itself.
  eventLog.AddEvents({{logon, 7001, u"S-1-5-18"},
                      {logon + minute, 7002, u"S-1-5-18"},
                      {logon + 2 * minute, 7001, u"S-1-5-21-1-2-3-4"}});
  const PlatformApis apis{console, locale, eventLog, accounts, identity};
  // With --csv the whole report goes to the fake console, and Main returns 0.
  EXPECT_EQ(Program::Main({u"--csv"}, apis), 0);
  EXPECT_EQ(console.Output(),
            "Time,Action,UserName,DurationMinutes\r\n"
            "2025-03-14 08:02:11,Logon,\"NT AUTHORITY\\SYSTEM\",\r\n"
            "2025-03-14 08:03:11,Logoff,\"NT AUTHORITY\\SYSTEM\",1\r\n"
            "2025-03-14 08:04:11,Logon,\"S-1-5-21-1-2-3-4\",\r\n");
  EXPECT_TRUE(eventLog.Leaks().empty());
}

}  // namespace
}  // namespace zandrel
