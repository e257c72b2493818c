/*
 * Forwards both TimeZoneApi calls unchanged to kernel32, so Win32LocaleApi reaches the real time
 * zone through the interface.
 */
#include "platform/win32/Win32TimeZoneApi.h"

namespace zandrel {

DWORD Win32TimeZoneApi::GetDynamicTimeZoneInformation(DYNAMIC_TIME_ZONE_INFORMATION* zone) {
  return ::GetDynamicTimeZoneInformation(zone);
}

BOOL Win32TimeZoneApi::GetTimeZoneInformationForYear(USHORT year,
                                                     DYNAMIC_TIME_ZONE_INFORMATION* zone,
                                                     TIME_ZONE_INFORMATION* rule) {
  return ::GetTimeZoneInformationForYear(year, zone, rule);
}

}  // namespace zandrel
