/*
 * Shared helpers for the calendar tests. A stream printer lets gtest failures show a CalendarDate
 * with its era. ExpectDates takes each Gregorian date with its expected calendar date and checks
 * FromDayNumber and ToDayNumber both ways through the DateTime day number.
 */
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>

#include "platform/culture/DateTime.h"
#include "platform/culture/calendars/Calendar.h"

namespace zandrel {

inline std::ostream& operator<<(std::ostream& out, const CalendarDate& date) {
  return out << "era " << date.era << ' ' << date.year << '-' << date.month << '-' << date.day;
}

// A Gregorian date and the same day in another calendar.
struct KnownDate {
  int gregorianYear, gregorianMonth, gregorianDay;
  CalendarDate date;
};

// Checks both directions of each pair.
inline void ExpectDates(const Calendar& calendar, std::initializer_list<KnownDate> dates) {
  for (const KnownDate& known : dates) {
    const int64_t day =
        DateTime::DaysFromCivil(known.gregorianYear, known.gregorianMonth, known.gregorianDay);
    // The trace names the Gregorian date, so a failure inside the loop tells which pair broke.
    SCOPED_TRACE(testing::Message() << known.gregorianYear << '-' << known.gregorianMonth << '-'
                                    << known.gregorianDay);
    // The whole CalendarDate is compared, era included.
    EXPECT_EQ(calendar.FromDayNumber(day), known.date);
    EXPECT_EQ(
        calendar.ToDayNumber(known.date.year, known.date.month, known.date.day, known.date.era),
        day);
  }
}

}  // namespace zandrel
