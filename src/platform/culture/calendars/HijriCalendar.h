#pragma once

#include "platform/culture/calendars/Calendar.h"

namespace zandrel {

// The tabular Islamic calendar as Windows computes it (its "Kuwaiti algorithm", with the
// default adjustment of 0 days): months of 30 and 29 days in turn, the twelfth one 30 days in
// the leap years 2, 5, 7, 10, 13, 16, 18, 21, 24, 26 and 29 of each 30-year cycle, and
// 1 Muharram 1 AH on 0622-07-18 (Gregorian; Thursday 15 July 622 Julian). Served from that
// day to 9999-12-31 (9666-04-03 AH); one era (A.H.).
class HijriCalendar final : public Calendar {
 public:
  HijriCalendar();

  CalendarId Id() const override { return CalendarId::Hijri; }

 protected:
  CalendarDate DateOfDay(int64_t day) const override;
  int64_t DayOfDate(int era, int year, int month, int day) const override;
  void CheckYear(int era, int year) const override;
  int MonthsInYear(int, int) const override { return 12; }
  int DaysInMonth(int era, int year, int month) const override;
  bool LeapYear(int era, int year) const override;
};

}  // namespace zandrel
