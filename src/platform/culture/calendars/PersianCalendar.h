#pragma once

#include "platform/culture/calendars/Calendar.h"

namespace zandrel {

// The Solar Hijri calendar of Iran: six months of 31 days, five of 30 and Esfand of 29, or 30
// in a leap year. Leap years follow the 33-year cycle (years whose remainder of 33 is 1, 5, 9,
// 13, 17, 22, 26 or 30), anchored so that 1 Farvardin 1403 AP is 2024-03-20. Over the centuries
// around the present this gives the new years of the astronomical rule that Windows follows
// (the day of the March equinox, or the next day when the equinox falls after noon in Iran),
// 1403 AP's leap day included; far from them the two can part by a day: the cycle puts
// 1 Farvardin 1 on 0622-03-21, the astronomical rule on 0622-03-22. Served, as on Windows,
// from 0622-03-22 to 9999-12-31; one era (A.P.).
class PersianCalendar final : public Calendar {
 public:
  PersianCalendar();

  CalendarId Id() const override { return CalendarId::Persian; }

 protected:
  CalendarDate DateOfDay(int64_t day) const override;
  int64_t DayOfDate(int era, int year, int month, int day) const override;
  void CheckYear(int era, int year) const override;
  int MonthsInYear(int, int) const override { return 12; }
  int DaysInMonth(int era, int year, int month) const override;
  bool LeapYear(int era, int year) const override;
};

}  // namespace zandrel
