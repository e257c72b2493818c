#pragma once

#include <windows.h>

#include <map>
#include <vector>

#include "platform/win32/TimeZoneApi.h"

namespace zandrel {

// A scripted local zone. GetDynamicTimeZoneInformation gives `zone` and `zoneResult`;
// GetTimeZoneInformationForYear gives the rule set in `years` for that year and fails with
// ERROR_FILE_NOT_FOUND for any other, as for a zone whose key name the database lacks. The
// calls are counted and the years asked for recorded.
class FakeTimeZoneApi : public TimeZoneApi {
 public:
  DYNAMIC_TIME_ZONE_INFORMATION zone{};
  DWORD zoneResult = TIME_ZONE_ID_UNKNOWN;
  std::map<USHORT, TIME_ZONE_INFORMATION> years;

  int zoneCalls = 0;
  std::vector<USHORT> yearsAsked;

  DWORD GetDynamicTimeZoneInformation(DYNAMIC_TIME_ZONE_INFORMATION* out) override {
    ++zoneCalls;
    *out = zone;
    return zoneResult;
  }

  BOOL GetTimeZoneInformationForYear(USHORT year, DYNAMIC_TIME_ZONE_INFORMATION*,
                                     TIME_ZONE_INFORMATION* rule) override {
    yearsAsked.push_back(year);
    const auto found = years.find(year);
    if (found == years.end()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return FALSE;
    }
    *rule = found->second;
    return TRUE;
  }
};

}  // namespace zandrel
