#pragma once

#include "platform/win32/TimeZoneApi.h"

namespace zandrel {

// The time-zone calls of kernel32.dll, forwarded as they are.
class Win32TimeZoneApi : public TimeZoneApi {
 public:
  DWORD GetDynamicTimeZoneInformation(DYNAMIC_TIME_ZONE_INFORMATION* zone) override;
  BOOL GetTimeZoneInformationForYear(USHORT year, DYNAMIC_TIME_ZONE_INFORMATION* zone,
                                     TIME_ZONE_INFORMATION* rule) override;
};

}  // namespace zandrel
