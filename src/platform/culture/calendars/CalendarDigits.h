#pragma once

#include <string>

#include "platform/culture/calendars/Calendar.h"

namespace zandrel {

// How a calendar writes the numbers of a date in a custom date-time pattern, for a run of
// `letters` pattern letters ("y" to "yyyy", "M" or "MM", "d" or "dd"). Digits are 0-9.

// The year: in Hebrew numerals in the Hebrew calendar; in the Japanese-era and Taiwan
// calendars the era year with at least as many digits as letters, but never more than two
// ("yyyy" gives 07 in Reiwa 7); elsewhere the last two digits for "y" and "yy", else the
// whole year with at least as many digits as letters.
std::u16string FormatCalendarYear(const Calendar& calendar, int year, int letters);

// The month or the day of the month: in Hebrew numerals in the Hebrew calendar, else with
// at least as many digits as letters.
std::u16string FormatCalendarMonthOrDay(const Calendar& calendar, int value, int letters);

}  // namespace zandrel
