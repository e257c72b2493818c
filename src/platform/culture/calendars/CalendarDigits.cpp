/*
 * Turns calendar years, months and days into the text of date patterns. The calendar's identifier
 * alone picks the rule, and Digits does the zero padding.
 */
#include "platform/culture/calendars/CalendarDigits.h"

#include "platform/culture/calendars/HebrewNumber.h"

namespace zandrel {
namespace {

// Digits are written from the least significant end; do-while makes 0 give "0". Example: Digits(7,
// 2) gives "07".
std::u16string Digits(int value, int minDigits) {
  std::u16string text;
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value > 0);
  if (static_cast<int>(text.size()) < minDigits) text.insert(0, minDigits - text.size(), u'0');
  return text;
}

}  // namespace

std::u16string FormatCalendarYear(const Calendar& calendar, int year, int letters) {
  switch (calendar.Id()) {
    case CalendarId::Hebrew:
      return HebrewNumber(year);
    case CalendarId::Japan:
    case CalendarId::Taiwan:
      // The minimum width is capped at 2: year 7 with "yyyy" gives "07", and with "y" gives "7".
      return Digits(year, letters < 2 ? letters : 2);
    default:
      // Example: 2024 with "yy" gives "24", and with "yyy" gives "2024"; 2005 with "y" gives "5".
      return letters <= 2 ? Digits(year % 100, letters) : Digits(year, letters);
  }
}

std::u16string FormatCalendarMonthOrDay(const Calendar& calendar, int value, int letters) {
  if (calendar.Id() == CalendarId::Hebrew) return HebrewNumber(value);
  return Digits(value, letters);
}

}  // namespace zandrel
