#pragma once

#include "platform/culture/CultureData.h"
#include "platform/culture/calendars/Calendar.h"

namespace zandrel {

// The calendar behind an identifier, one shared immutable instance each. The Gregorian
// variants share the Gregorian arithmetic under their own identifiers; an identifier this
// tool does not know gives the Gregorian calendar.
const Calendar& GetCalendar(CalendarId id);

}  // namespace zandrel
