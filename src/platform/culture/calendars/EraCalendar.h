#pragma once

#include <vector>

#include "platform/culture/calendars/Calendar.h"

namespace zandrel {

// A calendar with the Gregorian months and days whose years are counted in eras: the
// Japanese era, Taiwan (Republic of China), Korean (Tangun era) and Thai Buddhist calendars.
class EraCalendar final : public Calendar {
 public:
  struct Era {
    int number;
    int64_t startDay;  // the era's first day as DateTime's day number
    int yearOffset;    // era year minus Gregorian year
  };

  // Meiji (1) from 1868, Taisho (2) from 1912-07-30, Showa (3) from 1926-12-25, Heisei (4)
  // from 1989-01-08 and Reiwa (5) from 2019-05-01; served from 1868-09-08.
  static const EraCalendar& Japanese();
  // Year 1 is 1912; served from 1912-01-01.
  static const EraCalendar& Taiwan();
  // Gregorian year + 2333.
  static const EraCalendar& Korean();
  // Gregorian year + 543.
  static const EraCalendar& ThaiBuddhist();

  // Eras in the order they began; the first one may begin before minDay.
  EraCalendar(CalendarId id, std::vector<Era> eras, int64_t minDay);

  CalendarId Id() const override { return id_; }

 protected:
  CalendarDate DateOfDay(int64_t day) const override;
  int64_t DayOfDate(int era, int year, int month, int day) const override;
  int CurrentEraNumber() const override { return eras_.back().era.number; }
  void CheckYear(int era, int year) const override;
  int MonthsInYear(int, int) const override { return 12; }
  int DaysInMonth(int era, int year, int month) const override;
  bool LeapYear(int era, int year) const override;

 private:
  struct EraRange {
    Era era;
    int minYear;
    int maxYear;
  };
  const EraRange& RangeOf(int era) const;

  CalendarId id_;
  std::vector<EraRange> eras_;
};

}  // namespace zandrel
