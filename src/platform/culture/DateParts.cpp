/*
 * Turns a DateTime into the fields formatting needs, using the arithmetic GetCalendar gives for
 * the calendar id. Year, month, day and era come from one FromDateTime call, and the day of the
 * week from a separate call.
 */
#include "platform/culture/DateParts.h"

#include "platform/culture/calendars/CalendarFactory.h"

namespace zandrel {
namespace {

bool IsGregorian(CalendarId id) {
  switch (id) {
    case CalendarId::Gregorian:
    case CalendarId::GregorianUS:
    case CalendarId::GregorianMeFrench:
    case CalendarId::GregorianArabic:
    case CalendarId::GregorianXlitEnglish:
    case CalendarId::GregorianXlitFrench:
      return true;
    default:
      return false;
  }
}

}  // namespace

DateParts DatePartsIn(const DateTime& value, CalendarId calendar) {
  const Calendar& arithmetic = GetCalendar(calendar);
  const CalendarDate fields = arithmetic.FromDateTime(value);
  DateParts date;
  date.year = fields.year;
  date.month = fields.month;
  date.day = fields.day;
  date.dayOfWeek = arithmetic.GetDayOfWeek(value);
  date.era = fields.era;
  // The Gregorian test uses the id of the calendar actually returned, not the id asked for.
  if (IsGregorian(arithmetic.Id())) date.eraName = u"A.D.";
  return date;
}

}  // namespace zandrel
