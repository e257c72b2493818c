// The calendar arithmetic checked against ICU's calendars, which the Linux program links
// anyway: the tabular Islamic calendar with the Thursday epoch ("islamic-tbla", Windows'
// Hijri calendar), the 33-year Persian calendar and, for the years 1318 to 1450 AH that our
// table shares with it, the Umm al-Qura calendar. Not the Hebrew calendar: ICU 72 puts
// 1 Tishri a day late in 5462, 5560 and 5807, where a Sunday molad after a leap year is
// moved to Monday and then again as if the molad had been on Monday.
#include <gtest/gtest.h>
#include <unicode/ucal.h>

#include <memory>

#include "platform/culture/calendars/HijriCalendar.h"
#include "platform/culture/calendars/KnownDates.h"
#include "platform/culture/calendars/PersianCalendar.h"
#include "platform/culture/calendars/UmAlQuraCalendar.h"

namespace zandrel {
namespace {

constexpr int64_t kUnixEpochDay = 719'162;  // 1970-01-01

class IcuCalendar {
 public:
  explicit IcuCalendar(const char* locale) {
    UErrorCode status = U_ZERO_ERROR;
    calendar_.reset(ucal_open(u"GMT", -1, locale, UCAL_DEFAULT, &status));
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  }

  // Extended year, month from 0 and day of the month of a DateTime day number.
  CalendarDate Date(int64_t day) {
    UErrorCode status = U_ZERO_ERROR;
    ucal_setMillis(calendar_.get(), static_cast<UDate>(day - kUnixEpochDay) * 86'400'000.0,
                   &status);
    CalendarDate date;
    date.year = ucal_get(calendar_.get(), UCAL_EXTENDED_YEAR, &status);
    date.month = ucal_get(calendar_.get(), UCAL_MONTH, &status);
    date.day = ucal_get(calendar_.get(), UCAL_DATE, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return date;
  }

 private:
  struct Close {
    void operator()(UCalendar* calendar) const { ucal_close(calendar); }
  };
  std::unique_ptr<UCalendar, Close> calendar_;
};

// Compares every `step`th day of the calendar's range, and its last day.
template <typename ToIcuMonth>
void ExpectSameDates(const Calendar& calendar, const char* locale, int64_t first, int64_t last,
                     int step, ToIcuMonth toIcuMonth) {
  IcuCalendar icu(locale);
  for (int64_t day = first;; day += step) {
    if (day > last) day = last;
    const CalendarDate ours = calendar.FromDayNumber(day);
    CalendarDate expected = icu.Date(day);
    expected.month = toIcuMonth(expected);
    ASSERT_EQ(ours, expected) << "day " << day;
    if (day == last) break;
  }
}

int FromZero(const CalendarDate& date) {
  return date.month + 1;
}

TEST(CalendarIcuCrossCheckTest, Hijri) {
  const HijriCalendar hijri;
  ExpectSameDates(hijri, "ar@calendar=islamic-tbla", hijri.MinSupportedDateTime().DayNumber(),
                  hijri.MaxSupportedDateTime().DayNumber(), 3, FromZero);
}

TEST(CalendarIcuCrossCheckTest, Persian) {
  const PersianCalendar persian;
  ExpectSameDates(persian, "fa@calendar=persian", persian.MinSupportedDateTime().DayNumber(),
                  persian.MaxSupportedDateTime().DayNumber(), 3, FromZero);
}

TEST(CalendarIcuCrossCheckTest, UmAlQuraTo1450) {
  const UmAlQuraCalendar calendar;
  ExpectSameDates(calendar, "ar@calendar=islamic-umalqura",
                  calendar.MinSupportedDateTime().DayNumber(), calendar.ToDayNumber(1451, 1, 1) - 1,
                  1, FromZero);
}

}  // namespace
}  // namespace zandrel
