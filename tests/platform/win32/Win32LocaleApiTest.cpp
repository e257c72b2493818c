#include <gtest/gtest.h>
#include <windows.h>

#include <ctime>
#include <string>

#include "platform/CultureInfo.h"
#include "platform/Utf.h"
#include "platform/win32/Win32LocaleApi.h"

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

TEST(Win32LocaleApiTest, UserCultureWritesDatesAsWindowsDoes) {
  const auto data = Win32LocaleApi().UserCulture();
  ASSERT_TRUE(data);
  EXPECT_FALSE(data->name.empty());
  EXPECT_FALSE(data->shortDatePattern.empty());
  EXPECT_FALSE(data->longTimePattern.empty());
  EXPECT_FALSE(data->negativeSign.empty());
  EXPECT_FALSE(data->positiveSign.empty());

  const CultureInfo culture(*data);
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
  const auto language = Win32LocaleApi().PreferredUiLanguage();
  ASSERT_TRUE(language);
  EXPECT_FALSE(language->empty());
  EXPECT_EQ(language->find(u'\0'), std::u16string::npos);
}

TEST(Win32LocaleApiTest, UtcNowIsTheSystemClock) {
  const int64_t unixEpoch = At(1970, 1, 1, 0, 0).Ticks();
  const int64_t before = std::time(nullptr);
  const int64_t now = Win32LocaleApi().UtcNowTicks();
  const int64_t after = std::time(nullptr);
  EXPECT_GE(now, unixEpoch + before * DateTime::TicksPerSecond);
  EXPECT_LT(now, unixEpoch + (after + 1) * DateTime::TicksPerSecond);
}

// Against Windows' own conversion in the current zone, twice a day through this year.
TEST(Win32LocaleApiTest, OffsetsAgreeWithTheSystemThroughThisYear) {
  Win32LocaleApi api;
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
  char zone[64] = {};
  if (GetEnvironmentVariableA("TZ", zone, sizeof(zone)) == 0 ||
      std::string(zone) != "America/New_York") {
    GTEST_SKIP() << "TZ is not America/New_York";
  }
  Win32LocaleApi api;
  constexpr int64_t kHour = DateTime::TicksPerHour;
  struct Case {
    DateTime utc;
    int64_t offset;
  };
  const Case cases[] = {
      {At(2025, 1, 15, 12, 0), -5 * kHour}, {At(2025, 3, 9, 6, 59, 59), -5 * kHour},
      {At(2025, 3, 9, 7, 0), -4 * kHour},   {At(2025, 7, 1, 0, 0), -4 * kHour},
      {At(2025, 11, 2, 5, 30), -4 * kHour}, {At(2025, 11, 2, 5, 59, 59), -4 * kHour},
      {At(2025, 11, 2, 6, 0), -5 * kHour},  {At(2025, 11, 2, 6, 30), -5 * kHour},
      {At(2006, 4, 2, 7, 0), -4 * kHour},   {At(2006, 3, 12, 7, 0), -5 * kHour},
  };
  for (const auto& c : cases) EXPECT_EQ(api.UtcOffsetAt(c.utc.Ticks()), c.offset) << c.utc.Ticks();
}

}  // namespace
}  // namespace zandrel
