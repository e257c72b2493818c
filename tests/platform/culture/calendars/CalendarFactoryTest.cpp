/*
 * Checks that GetCalendar hands out one shared instance per calendar identifier, whose Id matches
 * the identifier asked for, and that it falls back to the Gregorian calendar for an identifier it
 * has no calendar for. It also checks that every Gregorian-based identifier uses the same day
 * arithmetic and leap-year rule, with known dates checked in both directions through ExpectDates.
 */
#include <gtest/gtest.h>

#include "platform/culture/calendars/CalendarFactory.h"
#include "platform/culture/calendars/KnownDates.h"

namespace zandrel {
namespace {

TEST(CalendarFactoryTest, GivesTheCalendarOfEachIdentifier) {
  for (CalendarId id :
       {CalendarId::Gregorian, CalendarId::GregorianUS, CalendarId::Japan, CalendarId::Taiwan,
        CalendarId::Korea, CalendarId::Hijri, CalendarId::Thai, CalendarId::Hebrew,
        CalendarId::GregorianMeFrench, CalendarId::GregorianArabic,
        CalendarId::GregorianXlitEnglish, CalendarId::GregorianXlitFrench, CalendarId::Persian,
        CalendarId::UmAlQura}) {
    EXPECT_EQ(GetCalendar(id).Id(), id);
    // Comparing addresses checks that two calls yield the very same object, so a reference taken
    // once stays the calendar for that identifier.
    EXPECT_EQ(&GetCalendar(id), &GetCalendar(id));
  }
  // Calendars Windows does not offer for a locale, such as the Julian one (13).
  EXPECT_EQ(GetCalendar(static_cast<CalendarId>(13)).Id(), CalendarId::Gregorian);
}

TEST(CalendarFactoryTest, GregorianVariantsShareTheArithmetic) {
  for (CalendarId id : {CalendarId::Gregorian, CalendarId::GregorianUS,
                        CalendarId::GregorianMeFrench, CalendarId::GregorianArabic,
                        CalendarId::GregorianXlitEnglish, CalendarId::GregorianXlitFrench}) {
    const Calendar& calendar = GetCalendar(id);
    // Each entry is a Gregorian year, month and day, then the expected era, year, month and day:
    // era 1 and an unchanged date on the first, a leap and the last supported day.
    ExpectDates(calendar, {
                              {1, 1, 1, {1, 1, 1, 1}},
                              {2024, 2, 29, {1, 2024, 2, 29}},
                              {9999, 12, 31, {1, 9999, 12, 31}},
                          });
    // 2000 is divisible by 400 and so leap; 1900 is a century year not divisible by 400 and so
    // common; 2025 is not divisible by 4, so its February has 28 days.
    EXPECT_TRUE(calendar.IsLeapYear(2000));
    EXPECT_FALSE(calendar.IsLeapYear(1900));
    EXPECT_EQ(calendar.GetDaysInMonth(2025, 2), 28);
  }
}

}  // namespace
}  // namespace zandrel
