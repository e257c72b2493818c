/*
 * Tests LocaleServices over a FakeLocaleApi that counts its calls. The current culture and the UI
 * culture name are read once and cached. Missing data falls back to the invariant culture or the
 * current culture's name. The user's pattern separators apply to every format, and LocalNow and
 * ToLocal turn UTC instants into Local values with the offset the API reports for that instant.
 */
#include <gtest/gtest.h>

#include "fakes/FakeLocaleApi.h"
#include "platform/culture/LocaleServices.h"
#include "platform/runtime/Failures.h"
#include "platform/runtime/Utf.h"

namespace zandrel {
namespace {

// The short date pattern yyyy/MM/dd tells a culture from this helper apart from the invariant
// MM/dd/yyyy.
CultureData Named(std::u16string name) {
  CultureData data;
  data.name = std::move(name);
  data.shortDatePattern = u"yyyy/MM/dd";
  return data;
}

// Gives UTC ticks for a whole minute, used both for inputs to the fake and for expected wall-clock
// ticks.
int64_t Utc(int year, int month, int day, int hour, int minute) {
  return DateTime::FromParts(year, month, day, hour, minute, 0, 0, DateTimeKind::Utc).Ticks();
}

TEST(LocaleServicesTest, CulturesAreReadOnceAtFirstUse) {
  FakeLocaleApi api;
  api.culture = Named(u"ja-JP");
  api.uiLanguage = u"en-US";
  const LocaleServices services(api);
  // Constructing the services reads nothing; the API is first called on first use.
  EXPECT_EQ(api.userCultureCalls + api.uiLanguageCalls, 0);

  const CultureInfo& first = services.CurrentCulture();
  EXPECT_EQ(first.Name(), u"ja-JP");
  EXPECT_EQ(first.Data().shortDatePattern, u"yyyy/MM/dd");
  // Changing the fake after the first read has no effect: CurrentCulture returns the same cached
  // object without calling the API again.
  api.culture = Named(u"de-DE");
  EXPECT_EQ(&services.CurrentCulture(), &first);
  EXPECT_EQ(services.CurrentCulture().Name(), u"ja-JP");
  EXPECT_EQ(api.userCultureCalls, 1);

  EXPECT_EQ(services.CurrentUICultureName(), u"en-US");
  api.uiLanguage = u"fr-FR";
  EXPECT_EQ(services.CurrentUICultureName(), u"en-US");
  EXPECT_EQ(api.uiLanguageCalls, 1);
  EXPECT_EQ(api.userCultureCalls, 1);
}

// With no culture on the fake, CurrentCulture is the invariant culture, and the UI name falls back
// to its empty name.
TEST(LocaleServicesTest, NoUserCultureMeansTheInvariantCulture) {
  FakeLocaleApi api;
  const LocaleServices services(api);
  EXPECT_EQ(services.CurrentCulture().Name(), u"");
  EXPECT_EQ(services.CurrentCulture().Data().shortDatePattern, u"MM/dd/yyyy");
  EXPECT_EQ(services.CurrentUICultureName(), u"");
  EXPECT_EQ(api.userCultureCalls, 1);
}

TEST(LocaleServicesTest, UserInterfaceFallsBackToTheCurrentCultureWhenTheLanguageCannotBeRead) {
  FakeLocaleApi api;
  api.culture = Named(u"ja-JP");
  const LocaleServices services(api);
  // The fallback reads the user culture once, and repeated calls reuse both cached results.
  EXPECT_EQ(services.CurrentUICultureName(), u"ja-JP");
  EXPECT_EQ(services.CurrentUICultureName(), u"ja-JP");
  EXPECT_EQ(api.uiLanguageCalls, 1);
  EXPECT_EQ(api.userCultureCalls, 1);
}

TEST(LocaleServicesTest, AnInvariantUserInterfaceLanguageIsKept) {
  FakeLocaleApi api;
  api.culture = Named(u"ja-JP");
  api.uiLanguage = u"";
  // An empty language read from the API is kept as a value rather than replaced by the culture
  // name ja-JP.
  EXPECT_EQ(LocaleServices(api).CurrentUICultureName(), u"");
}

TEST(LocaleServicesTest, SeparatorsAreThoseOfTheUsersPatterns) {
  struct Case {
    const char16_t* shortDate;  // null: no user culture
    const char16_t* longTime;
    const char* expected;
  };
  // One fixed pattern with / and : is formatted, so the text shows which separators came from the
  // short date and long time patterns. An unreadable pattern falls back only for its own
  // separator: the last row keeps the dot from the readable time pattern.
  const Case cases[] = {
      {nullptr, nullptr, "14/03/2025 17:40:05"},
      {u"d.M.yyyy", u"H.mm.ss", "14.03.2025 17.40.05"},
      {u"yyyy-MM-dd", u"HH 'h' mm", "14-03-2025 17 h 40 h 05"},
      // A pattern that cannot be read gives the invariant separator, not a failure.
      {u"d.M.yyyy'", u"H.mm.ss\\", "14/03/2025 17:40:05"},
      {u"M/d/yyyy'", u"H.mm.ss", "14/03/2025 17.40.05"},
  };
  const DateTime value = DateTime::FromParts(2025, 3, 14, 17, 40, 5, 0, DateTimeKind::Unspecified);
  for (const auto& c : cases) {
    FakeLocaleApi api;
    if (c.shortDate) {
      api.culture = Named(u"xx-XX");
      api.culture->shortDatePattern = c.shortDate;
      api.culture->longTimePattern = c.longTime;
    }
    const LocaleServices services(api);
    EXPECT_EQ(Utf16ToUtf8(services.CurrentCulture().Format(value, u"dd/MM/yyyy HH:mm:ss")),
              c.expected);
  }
}

TEST(LocaleServicesTest, LocalNowIsUtcNowPlusTheOffsetThen) {
  FakeLocaleApi api;
  api.utcNow = Utc(2025, 3, 14, 20, 40);
  int64_t askedFor = -1;
  // Records the instant asked about, so the test can check that LocalNow asks for the offset at
  // the current UTC time.
  api.offsetAt = [&](int64_t utcTicks) {
    askedFor = utcTicks;
    return 9 * DateTime::TicksPerHour;
  };
  const DateTime now = LocaleServices(api).LocalNow();
  EXPECT_EQ(askedFor, api.utcNow);
  EXPECT_EQ(now.Kind(), DateTimeKind::Local);
  // 20:40 UTC plus nine hours crosses midnight to 05:40 the next day.
  EXPECT_EQ(now.Ticks(), Utc(2025, 3, 15, 5, 40));
  EXPECT_EQ(now.UtcOffsetTicks(), 9 * DateTime::TicksPerHour);
  EXPECT_EQ(now.UtcTicks(), api.utcNow);
  EXPECT_EQ(api.utcNowCalls, 1);
}

TEST(LocaleServicesTest, ToLocalAcrossDaylightSavingChanges) {
  // New York in 2025: EDT from 03-09 07:00 UTC to 11-02 06:00 UTC.
  FakeLocaleApi api;
  // As the rows show, the offset is -5 hours outside the given span and -4 hours from its start up
  // to its end.
  api.offsetAt = FakeLocaleApi::DaylightRule(-300, Utc(2025, 3, 9, 7, 0), Utc(2025, 11, 2, 6, 0));
  const LocaleServices services(api);
  const CultureInfo& invariant = CultureInfo::Invariant();
  struct Case {
    int64_t utc;
    const char* expected;
  };
  // The rows sit one minute either side of the spring change, where local time jumps from 01:59 to
  // 03:00. Two more sit on both sides of the autumn change, where 01:30 occurs twice with
  // different offsets, and each still recovers its own UtcTicks.
  const Case cases[] = {
      {Utc(2025, 3, 9, 6, 59), "2025-03-09 01:59 -05:00"},
      {Utc(2025, 3, 9, 7, 0), "2025-03-09 03:00 -04:00"},
      {Utc(2025, 11, 2, 5, 30), "2025-11-02 01:30 -04:00"},
      {Utc(2025, 11, 2, 6, 30), "2025-11-02 01:30 -05:00"},
  };
  for (const auto& c : cases) {
    const DateTime local = services.ToLocal(DateTime(c.utc, DateTimeKind::Utc));
    EXPECT_EQ(Utf16ToUtf8(invariant.Format(local, u"yyyy-MM-dd HH:mm zzz")), c.expected);
    EXPECT_EQ(local.UtcTicks(), c.utc);
  }
  // Both instances of the repeated hour show the same wall-clock time.
  EXPECT_EQ(services.ToLocal(DateTime(Utc(2025, 11, 2, 5, 30), DateTimeKind::Utc)),
            services.ToLocal(DateTime(Utc(2025, 11, 2, 6, 30), DateTimeKind::Utc)));
}

TEST(LocaleServicesTest, ToLocalTakesTheInstantOfALocalValue) {
  FakeLocaleApi api;
  api.offsetAt = FakeLocaleApi::FixedOffset(60);
  // ToLocal takes the instant of a Local input rather than its wall-clock ticks: 17:40 at +9 is
  // 08:40 UTC, which shows as 09:40 at +1.
  const DateTime tokyo = DateTime::Local(Utc(2025, 3, 14, 17, 40), 9 * DateTime::TicksPerHour);
  const DateTime local = LocaleServices(api).ToLocal(tokyo);
  EXPECT_EQ(local.Ticks(), Utc(2025, 3, 14, 9, 40));
  EXPECT_EQ(local.UtcOffsetTicks(), DateTime::TicksPerHour);
}

TEST(LocaleServicesTest, ToLocalOutsideTheRangeFails) {
  FakeLocaleApi api;
  api.offsetAt = FakeLocaleApi::FixedOffset(60);
  // Adding an hour to the last tick, or subtracting one from tick 0, leaves the range and throws.
  // Subtracting an hour from MaxTicks stays inside.
  EXPECT_THROW(LocaleServices(api).ToLocal(DateTime(DateTime::MaxTicks, DateTimeKind::Utc)),
               OutOfRangeError);
  api.offsetAt = FakeLocaleApi::FixedOffset(-60);
  EXPECT_THROW(LocaleServices(api).ToLocal(DateTime(0, DateTimeKind::Utc)), OutOfRangeError);
  EXPECT_EQ(LocaleServices(api).ToLocal(DateTime(DateTime::MaxTicks, DateTimeKind::Utc)).Ticks(),
            DateTime::MaxTicks - DateTime::TicksPerHour);
}

}  // namespace
}  // namespace zandrel
