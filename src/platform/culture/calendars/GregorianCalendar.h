#pragma once

#include "platform/culture/calendars/Calendar.h"

namespace zandrel {

// The proleptic Gregorian calendar over 0001-01-01 to 9999-12-31, one era (A.D.). The
// localized, US English, Arabic, Middle East French and transliterated variants differ only
// in their names, so one class serves them all under their identifiers.
class GregorianCalendar final : public Calendar {
 public:
  explicit GregorianCalendar(CalendarId id = CalendarId::Gregorian);

  CalendarId Id() const override { return id_; }

 protected:
  CalendarDate DateOfDay(int64_t day) const override;
  int64_t DayOfDate(int era, int year, int month, int day) const override;
  void CheckYear(int era, int year) const override;
  int MonthsInYear(int, int) const override { return 12; }
  int DaysInMonth(int era, int year, int month) const override;
  bool LeapYear(int era, int year) const override;

 private:
  CalendarId id_;
};

}  // namespace zandrel
