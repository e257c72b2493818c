#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/DateTime.h"
#include "platform/LocaleApi.h"

namespace zandrel {

// A scripted culture and clock. Out of the box: no user culture (the invariant culture is
// current), no preferred user-interface language (the call fails), UTC now 2025-03-14 08:40,
// and a zone at UTC. Every call is counted.
class FakeLocaleApi : public LocaleApi {
 public:
  std::optional<CultureData> culture;
  std::optional<std::u16string> uiLanguage;
  int64_t utcNow = DateTime::FromParts(2025, 3, 14, 8, 40, 0, 0, DateTimeKind::Utc).Ticks();
  std::function<int64_t(int64_t utcTicks)> offsetAt = FixedOffset(0);

  int userCultureCalls = 0;
  int uiLanguageCalls = 0;
  int utcNowCalls = 0;
  int offsetCalls = 0;

  // The same offset at every instant.
  static std::function<int64_t(int64_t)> FixedOffset(int minutes) {
    return [ticks = minutes * DateTime::TicksPerMinute](int64_t) { return ticks; };
  }
  // The standard offset, plus one hour of daylight saving from daylightStart (inclusive) to
  // daylightEnd (exclusive), both UTC ticks.
  static std::function<int64_t(int64_t)> DaylightRule(int standardMinutes, int64_t daylightStart,
                                                      int64_t daylightEnd) {
    return [=](int64_t utcTicks) {
      const bool daylight = utcTicks >= daylightStart && utcTicks < daylightEnd;
      return (standardMinutes + (daylight ? 60 : 0)) * DateTime::TicksPerMinute;
    };
  }

  std::optional<CultureData> UserCulture() override {
    ++userCultureCalls;
    return culture;
  }
  std::optional<std::u16string> PreferredUiLanguage() override {
    ++uiLanguageCalls;
    return uiLanguage;
  }
  int64_t UtcNowTicks() override {
    ++utcNowCalls;
    return utcNow;
  }
  int64_t UtcOffsetAt(int64_t utcTicks) override {
    ++offsetCalls;
    return offsetAt(utcTicks);
  }
};

}  // namespace zandrel
