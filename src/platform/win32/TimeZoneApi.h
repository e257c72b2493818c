#pragma once

#include <windows.h>

namespace zandrel {

// The kernel32.dll calls that describe the local time zone: the zone with the yearly rule it
// carries, and the rule the system's time-zone database holds for a given year.
class TimeZoneApi {
 public:
  virtual ~TimeZoneApi() = default;

  virtual DWORD GetDynamicTimeZoneInformation(DYNAMIC_TIME_ZONE_INFORMATION* zone) = 0;
  virtual BOOL GetTimeZoneInformationForYear(USHORT year, DYNAMIC_TIME_ZONE_INFORMATION* zone,
                                             TIME_ZONE_INFORMATION* rule) = 0;
};

}  // namespace zandrel
