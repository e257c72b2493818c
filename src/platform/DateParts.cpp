/*
 * Splits the day number of a date-time into year, month and day, adds the weekday, and names the
 * era "A.D.".
 */
#include "platform/DateParts.h"

namespace zandrel {

DateParts DatePartsIn(const DateTime& value, CalendarId /*calendar*/) {
  DateParts date;
  DateTime::CivilFromDays(value.DayNumber(), date.year, date.month, date.day);
  date.dayOfWeek = value.GetDayOfWeek();
  date.eraName = u"A.D.";
  return date;
}

}  // namespace zandrel
