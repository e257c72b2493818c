#include <gtest/gtest.h>
#include <windows.h>

#include <ctime>
#include <iterator>
#include <string>
#include <vector>

#include "platform/culture/CultureInfo.h"
#include "platform/culture/LocaleServices.h"
#include "platform/runtime/Utf.h"
#include "platform/win32/FakeTimeZoneApi.h"
#include "platform/win32/Win32LocaleApi.h"
#include "platform/win32/Win32TimeZoneApi.h"

namespace zandrel {
namespace {

std::string Show(std::u16string_view text) {
  return Utf16ToUtf8(text);
}

SYSTEMTIME SystemTimeOf(const DateTime& value) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(value.Year());
  time.wMonth = static_cast<WORD>(value.Month());
  time.wDay = static_cast<WORD>(value.Day());
  time.wDayOfWeek = static_cast<WORD>(value.GetDayOfWeek());
  time.wHour = static_cast<WORD>(value.Hour());
  time.wMinute = static_cast<WORD>(value.Minute());
  time.wSecond = static_cast<WORD>(value.Second());
  return time;
}

std::u16string Text(const wchar_t* text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text));
}

// Windows' own formatting of a date in the user's locale, by picture or by its short date.
std::u16string WindowsDate(const DateTime& value, const wchar_t* picture) {
  const SYSTEMTIME time = SystemTimeOf(value);
  wchar_t buffer[256] = {};
  const DWORD flags = picture ? 0 : DATE_SHORTDATE;
  EXPECT_GT(GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, flags, &time, picture, buffer, 256, nullptr),
            0);
  return Text(buffer);
}

std::u16string WindowsLongTime(const DateTime& value) {
  const SYSTEMTIME time = SystemTimeOf(value);
  wchar_t buffer[256] = {};
  EXPECT_GT(GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &time, nullptr, buffer, 256), 0);
  return Text(buffer);
}

DateTime At(int year, int month, int day, int hour, int minute, int second = 0) {
  return DateTime::FromParts(year, month, day, hour, minute, second, 0, DateTimeKind::Utc);
}

bool TzIs(const std::string& expected) {
  char zone[64] = {};
  return GetEnvironmentVariableA("TZ", zone, sizeof(zone)) != 0 && std::string(zone) == expected;
}

constexpr int64_t kHour = DateTime::TicksPerHour;

struct OffsetCase {
  DateTime utc;
  int64_t offset;
};

// New York in 2025, either side of both changes.
const OffsetCase kNewYork2025[] = {
    {At(2025, 1, 15, 12, 0), -5 * kHour}, {At(2025, 3, 9, 6, 59, 59), -5 * kHour},
    {At(2025, 3, 9, 7, 0), -4 * kHour},   {At(2025, 7, 1, 0, 0), -4 * kHour},
    {At(2025, 11, 2, 5, 30), -4 * kHour}, {At(2025, 11, 2, 5, 59, 59), -4 * kHour},
    {At(2025, 11, 2, 6, 0), -5 * kHour},  {At(2025, 11, 2, 6, 30), -5 * kHour},
};

// New York's rule since 2007: standard time from the first Sunday of November at 02:00,
// daylight time from the second Sunday of March at 02:00. For a zone or a year's rule.
template <typename Rule>
Rule NewYorkRule() {
  Rule rule{};
  rule.Bias = 300;
  rule.StandardDate = SYSTEMTIME{0, 11, 0, 1, 2, 0, 0, 0};
  rule.DaylightDate = SYSTEMTIME{0, 3, 0, 2, 2, 0, 0, 0};
  rule.DaylightBias = -60;
  return rule;
}

TIME_ZONE_INFORMATION StandardOnly(LONG bias) {
  TIME_ZONE_INFORMATION rule{};
  rule.Bias = bias;
  return rule;
}

TEST(Win32LocaleApiTest, UserCultureWritesDatesAsWindowsDoes) {
  Win32TimeZoneApi zones;
  Win32LocaleApi api(zones);
  const auto data = api.UserCulture();
  ASSERT_TRUE(data);
  EXPECT_FALSE(data->name.empty());
  EXPECT_FALSE(data->shortDatePattern.empty());
  EXPECT_FALSE(data->longTimePattern.empty());
  EXPECT_FALSE(data->negativeSign.empty());
  EXPECT_FALSE(data->positiveSign.empty());

  // As the run takes it, separators included.
  const LocaleServices services(api);
  const CultureInfo& culture = services.CurrentCulture();
  for (const DateTime& value : {At(2025, 3, 14, 17, 40, 5), At(2025, 12, 1, 9, 5, 0)}) {
    EXPECT_EQ(Show(culture.Format(value, data->shortDatePattern)),
              Show(WindowsDate(value, nullptr)));
    EXPECT_EQ(Show(culture.Format(value, data->longTimePattern)), Show(WindowsLongTime(value)));
  }
  // 2025-03-09 is a Sunday: the names run from Sunday.
  for (int day = 0; day < 7; ++day) {
    const DateTime value = At(2025, 3, 9 + day, 12, 0);
    EXPECT_EQ(Show(data->abbreviatedDayNames[day]), Show(WindowsDate(value, L"ddd"))) << day;
    EXPECT_EQ(Show(data->dayNames[day]), Show(WindowsDate(value, L"dddd"))) << day;
  }
  for (int month = 1; month <= 12; ++month) {
    const DateTime value = At(2025, month, 1, 12, 0);
    EXPECT_EQ(Show(data->abbreviatedMonthNames[month - 1]), Show(WindowsDate(value, L"MMM")));
    EXPECT_EQ(Show(data->monthNames[month - 1]), Show(WindowsDate(value, L"MMMM")));
  }
}

TEST(Win32LocaleApiTest, PreferredUiLanguageIsAName) {
  Win32TimeZoneApi zones;
  const auto language = Win32LocaleApi(zones).PreferredUiLanguage();
  ASSERT_TRUE(language);
  EXPECT_FALSE(language->empty());
  EXPECT_EQ(language->find(u'\0'), std::u16string::npos);
}

TEST(Win32LocaleApiTest, UtcNowIsTheSystemClock) {
  const int64_t unixEpoch = At(1970, 1, 1, 0, 0).Ticks();
  const int64_t before = std::time(nullptr);
  Win32TimeZoneApi zones;
  const int64_t now = Win32LocaleApi(zones).UtcNowTicks();
  const int64_t after = std::time(nullptr);
  EXPECT_GE(now, unixEpoch + before * DateTime::TicksPerSecond);
  EXPECT_LT(now, unixEpoch + (after + 1) * DateTime::TicksPerSecond);
}

// Against Windows' own conversion in the current zone, twice a day through this year.
TEST(Win32LocaleApiTest, OffsetsAgreeWithTheSystemThroughThisYear) {
  Win32TimeZoneApi zones;
  Win32LocaleApi api(zones);
  SYSTEMTIME today;
  GetSystemTime(&today);
  const int64_t start = At(today.wYear, 1, 1, 0, 0).Ticks();
  for (int64_t half = 0; half < 2 * 365; ++half) {
    const DateTime utc(start + half * 12 * DateTime::TicksPerHour, DateTimeKind::Utc);
    SYSTEMTIME utcTime = SystemTimeOf(utc), localTime;
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utcTime, &localTime));
    const DateTime local =
        DateTime::FromParts(localTime.wYear, localTime.wMonth, localTime.wDay, localTime.wHour,
                            localTime.wMinute, localTime.wSecond, 0, DateTimeKind::Unspecified);
    ASSERT_EQ(api.UtcOffsetAt(utc.Ticks()), local.Ticks() - utc.Ticks()) << half;
  }
}

// Run with TZ=America/New_York (Wine takes the zone from it) to check both changes of 2025.
TEST(Win32LocaleApiTest, NewYorkOffsetsAroundBothChanges) {
  if (!TzIs("America/New_York")) GTEST_SKIP() << "TZ is not America/New_York";
  Win32TimeZoneApi zones;
  Win32LocaleApi api(zones);
  for (const auto& c : kNewYork2025) {
    EXPECT_EQ(api.UtcOffsetAt(c.utc.Ticks()), c.offset) << c.utc.Ticks();
  }
  // 2006, under the rule before 2007.
  EXPECT_EQ(api.UtcOffsetAt(At(2006, 4, 2, 7, 0).Ticks()), -4 * kHour);
  EXPECT_EQ(api.UtcOffsetAt(At(2006, 3, 12, 7, 0).Ticks()), -5 * kHour);
}

// Run with this TZ: Wine finds no zone of its database for it, so the zone has no key name
// and no rule by year, only the one it carries (this year's changes).
TEST(Win32LocaleApiTest, AZoneWithoutAKeyNameKeepsItsDaylightSaving) {
  if (!TzIs("XST3XDT,M4.1.0,M9.5.0")) GTEST_SKIP() << "TZ is not XST3XDT,M4.1.0,M9.5.0";
  DYNAMIC_TIME_ZONE_INFORMATION zone;
  ASSERT_NE(GetDynamicTimeZoneInformation(&zone), TIME_ZONE_ID_INVALID);
  TIME_ZONE_INFORMATION rule;
  SYSTEMTIME today;
  GetSystemTime(&today);
  ASSERT_FALSE(GetTimeZoneInformationForYear(today.wYear, &zone, &rule));

  Win32TimeZoneApi zones;
  Win32LocaleApi api(zones);
  EXPECT_EQ(api.UtcOffsetAt(At(today.wYear, 1, 15, 12, 0).Ticks()), -3 * kHour);
  EXPECT_EQ(api.UtcOffsetAt(At(today.wYear, 7, 15, 12, 0).Ticks()), -2 * kHour);
}

TEST(Win32LocaleApiTest, WithoutARuleForTheYearTheZonesOwnRuleHolds) {
  FakeTimeZoneApi zones;
  zones.zone = NewYorkRule<DYNAMIC_TIME_ZONE_INFORMATION>();
  Win32LocaleApi api(zones);
  for (const auto& c : kNewYork2025) {
    EXPECT_EQ(api.UtcOffsetAt(c.utc.Ticks()), c.offset) << c.utc.Ticks();
  }
  EXPECT_EQ(zones.zoneCalls, 1);
  EXPECT_EQ(zones.yearsAsked, std::vector<USHORT>(std::size(kNewYork2025), 2025));

  // With the automatic adjustment off, standard time all year.
  FakeTimeZoneApi fixed;
  fixed.zone = zones.zone;
  fixed.zone.DynamicDaylightTimeDisabled = TRUE;
  EXPECT_EQ(Win32LocaleApi(fixed).UtcOffsetAt(At(2025, 7, 1, 0, 0).Ticks()), -5 * kHour);
}

TEST(Win32LocaleApiTest, TheYearsRuleWinsOverTheZonesOwn) {
  FakeTimeZoneApi zones;
  zones.zone = NewYorkRule<DYNAMIC_TIME_ZONE_INFORMATION>();
  zones.years[2025] = StandardOnly(300);
  // Chicago's offsets under New York's dates.
  zones.years[2024] = NewYorkRule<TIME_ZONE_INFORMATION>();
  zones.years[2024].Bias = 360;
  Win32LocaleApi api(zones);
  EXPECT_EQ(api.UtcOffsetAt(At(2025, 7, 1, 0, 0).Ticks()), -5 * kHour);
  EXPECT_EQ(api.UtcOffsetAt(At(2024, 7, 1, 0, 0).Ticks()), -5 * kHour);
  EXPECT_EQ(api.UtcOffsetAt(At(2024, 1, 15, 0, 0).Ticks()), -6 * kHour);
}

// Near New Year the local year differs from the UTC one; the zone's standard offset moves by an
// hour at the change of year, without daylight saving.
TEST(Win32LocaleApiTest, TheRuleIsTheOneOfTheLocalYear) {
  struct Case {
    LONG bias2025;
    LONG bias2026;
    DateTime utc;
    USHORT year;
    int64_t offset;
  };
  const Case cases[] = {
      // West of UTC: still 2025 locally after midnight UTC.
      {300, 240, At(2026, 1, 1, 4, 59, 59), 2025, -5 * kHour},
      {300, 240, At(2026, 1, 1, 5, 0), 2026, -4 * kHour},
      // East of UTC: already 2026 locally before midnight UTC.
      {-540, -600, At(2025, 12, 31, 14, 59, 59), 2025, 9 * kHour},
      {-540, -600, At(2025, 12, 31, 15, 0), 2026, 10 * kHour},
  };
  for (const auto& c : cases) {
    FakeTimeZoneApi zones;
    zones.zone.Bias = c.bias2025;
    zones.years[2025] = StandardOnly(c.bias2025);
    zones.years[2026] = StandardOnly(c.bias2026);
    EXPECT_EQ(Win32LocaleApi(zones).UtcOffsetAt(c.utc.Ticks()), c.offset) << c.utc.Ticks();
    EXPECT_EQ(zones.yearsAsked, std::vector<USHORT>{c.year}) << c.utc.Ticks();
  }
}

TEST(Win32LocaleApiTest, AnUnknownZoneIsUtc) {
  FakeTimeZoneApi zones;
  zones.zone.Bias = 300;
  zones.zoneResult = TIME_ZONE_ID_INVALID;
  Win32LocaleApi api(zones);
  EXPECT_EQ(api.UtcOffsetAt(At(2025, 7, 1, 0, 0).Ticks()), 0);
  EXPECT_EQ(api.UtcOffsetAt(At(2025, 1, 1, 0, 0).Ticks()), 0);
  EXPECT_EQ(zones.zoneCalls, 1);
  EXPECT_TRUE(zones.yearsAsked.empty());
}

}  // namespace
}  // namespace zandrel
