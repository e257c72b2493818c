#pragma once

#include <string>

#include "platform/culture/CultureData.h"
#include "platform/culture/DateTime.h"

namespace zandrel {

// A date as a culture's calendar writes it. Formatting takes the year, month, day, day of
// the week and era of a value from here alone, so a calendar decides all of them in one place.
struct DateParts {
  int year = 1;   // the year within its era
  int month = 1;  // 1-based
  int day = 1;    // 1-based
  DayOfWeek dayOfWeek = DayOfWeek::Monday;
  int era = 1;
  std::u16string eraName;
};

// The date of a value in the given calendar. The Gregorian calendars name their era "A.D.";
// the culture data carry no era names for the others, whose era name is empty. Throws
// OutOfRangeError for a value outside the calendar's range.
DateParts DatePartsIn(const DateTime& value, CalendarId calendar);

}  // namespace zandrel
