/*
 * Tests how the calendar keyword of a POSIX locale name picks a CalendarId. The first test calls
 * CalendarOfPosixLocale directly; the second goes through PosixLocaleApi::UserCulture, which reads
 * the locale variables. The second test builds on LocaleEnvironmentTest, which clears LC_ALL,
 * LC_TIME, LANG and the others before each test and restores them after, so the variables set here
 * are the only locale source in play.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/culture/CultureInfo.h"
#include "platform/culture/DateTime.h"
#include "platform/posix/LocaleCalendarKeyword.h"
#include "platform/posix/LocaleEnvironment.h"
#include "platform/posix/PosixLocaleApi.h"

namespace zandrel {
namespace {

TEST(LocaleCalendarKeywordTest, NamesOfCalendars) {
  struct Case {
    const char* locale;
    CalendarId calendar;
  };
  // The value after calendar= is matched without regard to case and may sit among other keywords
  // split by ';'. An unknown value, an empty one, a key that only ends in calendar, or no @ part
  // at all gives Gregorian.
  for (const Case& c : {
           Case{"ja_JP.UTF-8", CalendarId::Gregorian},
           Case{"ja_JP.UTF-8@calendar=japanese", CalendarId::Japan},
           Case{"ja_JP@calendar=JAPANESE", CalendarId::Japan},
           Case{"zh_TW.UTF-8@calendar=roc", CalendarId::Taiwan},
           Case{"ko_KR@calendar=dangi", CalendarId::Korea},
           Case{"th_TH@calendar=buddhist", CalendarId::Thai},
           Case{"th_TH.UTF-8@numbers=thai;calendar=buddhist", CalendarId::Thai},
           Case{"th_TH@calendar=buddhist;numbers=thai", CalendarId::Thai},
           Case{"ar_SA@calendar=islamic", CalendarId::Hijri},
           Case{"ar_SA@calendar=islamic-civil", CalendarId::Hijri},
           Case{"ar_SA@calendar=islamic-tbla", CalendarId::Hijri},
           Case{"ar_SA@calendar=islamic-umalqura", CalendarId::UmAlQura},
           Case{"he_IL.UTF-8@calendar=hebrew", CalendarId::Hebrew},
           Case{"fa_IR@calendar=persian", CalendarId::Persian},
           Case{"en_US@calendar=gregorian", CalendarId::Gregorian},
           Case{"en_US@calendar=chinese", CalendarId::Gregorian},
           Case{"en_US@calendar=", CalendarId::Gregorian},
           Case{"de_DE@euro", CalendarId::Gregorian},
           Case{"en_US@xcalendar=japanese", CalendarId::Gregorian},
           Case{"", CalendarId::Gregorian},
       }) {
    EXPECT_EQ(CalendarOfPosixLocale(c.locale), c.calendar) << c.locale;
  }
}

// The Linux culture takes its calendar from the variable that names it.
class PosixCultureCalendarTest : public LocaleEnvironmentTest {};

TEST_F(PosixCultureCalendarTest, CalendarKeywordOfTheNamingVariable) {
  setenv("LANG", "ja_JP.UTF-8@calendar=japanese", 1);
  PosixLocaleApi api;
  // The culture name drops the codeset and the keyword and swaps the underscore for a hyphen:
  // ja_JP.UTF-8@calendar=japanese gives ja-JP.
  std::optional<CultureData> data = api.UserCulture();
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->name, u"ja-JP");
  EXPECT_EQ(data->calendar, CalendarId::Japan);
  const DateTime evening = DateTime::FromParts(2025, 3, 14, 17, 40, 5, 0, DateTimeKind::Local);
  // In the Japanese calendar 2025 is year 7 of the current era, so yyyy prints 07, while the time
  // fields stay as given.
  EXPECT_EQ(CultureInfo(*data).Format(evening, u"yyyy-MM-dd HH:mm:ss"), u"07-03-14 17:40:05");

  // With LC_TIME set, it outranks LANG for the culture, so its Buddhist keyword replaces the
  // Japanese one.
  setenv("LC_TIME", "th_TH.UTF-8@calendar=buddhist", 1);
  data = api.UserCulture();
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->name, u"th-TH");
  EXPECT_EQ(data->calendar, CalendarId::Thai);
  // The Buddhist era runs 543 years ahead: 2025 + 543 = 2568.
  EXPECT_EQ(CultureInfo(*data).Format(evening, u"yyyy-MM-dd HH:mm:ss"), u"2568-03-14 17:40:05");

  // LC_ALL outranks both. It has no keyword, so the calendar is Gregorian even though LANG and
  // LC_TIME still carry one.
  setenv("LC_ALL", "th_TH.UTF-8", 1);
  data = api.UserCulture();
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->calendar, CalendarId::Gregorian);
}

}  // namespace
}  // namespace zandrel
