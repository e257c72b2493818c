#pragma once

#include "platform/culture/calendars/Calendar.h"

namespace zandrel {

// The Umm al-Qura calendar of Saudi Arabia: lunar months of 29 or 30 days taken from a table
// for the years 1318 to 1500 AH, 1900-04-30 to 2077-11-16; no rule extends it beyond them, so
// dates outside fail. One era (A.H.).
class UmAlQuraCalendar final : public Calendar {
 public:
  static constexpr int FirstYear = 1318;
  static constexpr int LastYear = 1500;

  UmAlQuraCalendar();

  CalendarId Id() const override { return CalendarId::UmAlQura; }

 protected:
  CalendarDate DateOfDay(int64_t day) const override;
  int64_t DayOfDate(int era, int year, int month, int day) const override;
  void CheckYear(int era, int year) const override;
  int MonthsInYear(int, int) const override { return 12; }
  int DaysInMonth(int era, int year, int month) const override;
  bool LeapYear(int era, int year) const override;
};

}  // namespace zandrel
