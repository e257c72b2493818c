#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "fakes/CallSequence.h"
#include "platform/culture/DateTime.h"
#include "platform/os/LocaleApi.h"

namespace zandrel {

// A scripted culture and clock. Out of the box: no user culture (the invariant culture is
// current), no preferred user-interface language (the call fails), UTC now 2025-03-14 08:40,
// and a zone at UTC. Every call is counted, and appended to a shared sequence when given one
// ("Locale.UserCulture()", "Locale.UtcOffsetAt(<UTC ticks>)", ...).
//
// A call made to fail gives what the platform gives when the system cannot answer: no
// culture, no language, and for the zone offset 0 (the instant taken as UTC). The clock
// cannot fail.
class FakeLocaleApi : public LocaleApi {
 public:
  enum class Call { UserCulture, PreferredUiLanguage, UtcOffsetAt };

  std::optional<CultureData> culture;
  std::optional<std::u16string> uiLanguage;
  int64_t utcNow = DateTime::FromParts(2025, 3, 14, 8, 40, 0, 0, DateTimeKind::Utc).Ticks();
  std::function<int64_t(int64_t utcTicks)> offsetAt = FixedOffset(0);

  int userCultureCalls = 0;
  int uiLanguageCalls = 0;
  int utcNowCalls = 0;
  int offsetCalls = 0;

  // Only the n-th call of that kind (counting from 1 since construction) fails.
  void FailNthCall(Call call, int n) { failures_.insert({call, n}); }
  // Every call from now on is appended to the sequence as well.
  void RecordInto(CallSequence& sequence) { sequence_ = &sequence; }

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
    Record("UserCulture()");
    if (Fails(Call::UserCulture, ++userCultureCalls)) return std::nullopt;
    return culture;
  }
  std::optional<std::u16string> PreferredUiLanguage() override {
    Record("PreferredUiLanguage()");
    if (Fails(Call::PreferredUiLanguage, ++uiLanguageCalls)) return std::nullopt;
    return uiLanguage;
  }
  int64_t UtcNowTicks() override {
    Record("UtcNowTicks()");
    ++utcNowCalls;
    return utcNow;
  }
  int64_t UtcOffsetAt(int64_t utcTicks) override {
    Record("UtcOffsetAt(" + std::to_string(utcTicks) + ")");
    if (Fails(Call::UtcOffsetAt, ++offsetCalls)) return 0;
    return offsetAt(utcTicks);
  }

 private:
  bool Fails(Call call, int n) const { return failures_.contains({call, n}); }
  void Record(const std::string& call) {
    if (sequence_ != nullptr) sequence_->Add("Locale", call);
  }

  std::set<std::pair<Call, int>> failures_;
  CallSequence* sequence_ = nullptr;
};

}  // namespace zandrel
