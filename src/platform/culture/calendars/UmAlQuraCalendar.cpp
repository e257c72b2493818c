/*
 * Maps DateTime day numbers to Umm al-Qura dates from a month-length table alone. kYearStart is
 * built at compile time by summing each year's twelve months from kFirstDay, and holds every
 * year's first day. DayOfDate adds a year's start and the months before the given one. DateOfDay
 * finds the year by binary search, then walks its months. The served range runs from the table's
 * first day to the day before its last start.
 */
#include "platform/culture/calendars/UmAlQuraCalendar.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/runtime/Failures.h"

namespace zandrel {
namespace {

constexpr int64_t kFirstDay = 693'714;  // 1900-04-30, 1 Muharram 1318

// One entry a year from 1318: bit k set when month k + 1 has 30 days, else 29. Up to 1450 the
// months of the Umm al-Qura tables as computed for the calendar's whole span; from 1420 on they
// agree with the official Saudi calendar, whose month lengths 1451 to 1500 follow.
constexpr std::array<uint16_t, UmAlQuraCalendar::LastYear - UmAlQuraCalendar::FirstYear + 1>
    kMonthLengths{
        0x56D, 0xB5A, 0x752, 0xF25, 0xE8A, 0xD16, 0xA56, 0xAB5, 0x6B4, 0xDA9, 0xB92, 0xB25, 0x64B,
        0xA9B, 0x35A, 0x6D9, 0x5D4, 0xDA5, 0xD4A, 0xA95, 0x536, 0x975, 0x2F4, 0x6E9, 0x6D4, 0x6A9,
        0x535, 0x25D, 0x4BD, 0x9BA, 0x3B4, 0xB69, 0xB2A, 0xA55, 0x4AD, 0xA5D, 0x2DA, 0x6D9, 0xEAA,
        0xE94, 0xD2A, 0xC56, 0x4AE, 0xA6D, 0x56A, 0xD55, 0xD4A, 0xA93, 0x52B, 0xA5B, 0x53A, 0x6B5,
        0xEA9, 0xD52, 0xD29, 0xA55, 0x4AD, 0x56D, 0xAEA, 0x6E4, 0xED1, 0xDA2, 0xAAA, 0x95A, 0x2DA,
        0x5B9, 0xBB2, 0x764, 0x6C9, 0x555, 0x2AB, 0x4DB, 0xABA, 0x5B4, 0xDA9, 0xD52, 0xAA5, 0x92D,
        0x26D, 0x8ED, 0x2DA, 0xAD5, 0xAA5, 0xA4B, 0x497, 0x937, 0x2B6, 0x975, 0xD69, 0xD52, 0xC95,
        0x92B, 0x25B, 0x4DB, 0x9D5, 0x5D2, 0xDA5, 0xD4A, 0xA95, 0x54D, 0xAAD, 0x3AA, 0xBD2, 0xBC4,
        0xB89, 0xA95, 0x52D, 0x5AD, 0xB6A, 0x6D4, 0xDC9, 0xD92, 0xAA6, 0x956, 0x2AE, 0x56D, 0x36A,
        0xB55, 0xAAA, 0x94D, 0x49D, 0x95D, 0x2BA, 0x5B5, 0x5AA, 0xD55, 0xA9A, 0x92E, 0x26E, 0x55D,
        0xADA, 0x6D4, 0x6A5, 0x54B, 0xA97, 0x54E, 0xAAE, 0x5AC, 0xBA9, 0xD92, 0xB25, 0x64B, 0xCAB,
        0x55A, 0xB55, 0x6D2, 0xEA5, 0xE4A, 0xA95, 0x52D, 0xAAD, 0x36C, 0x759, 0x6D2, 0x695, 0x52D,
        0xA5B, 0x4BA, 0x9BA, 0x3B4, 0xB69, 0xB52, 0xAA6, 0x4B6, 0x96D, 0x2EC, 0x6D9, 0xEB2, 0xD54,
        0xD2A, 0xA56, 0x4AE, 0x96D, 0xD6A, 0xB54, 0xB29, 0xA93, 0x52B, 0xA57, 0x536, 0xAB5, 0x6AA,
        0xE93,
    };

constexpr bool IsLongMonth(int year, int month) {
  // The year must lie in FirstYear to LastYear and the month in 1 to 12, since neither the index
  // nor the shift is checked here.
  return (kMonthLengths[year - UmAlQuraCalendar::FirstYear] >> (month - 1)) & 1;
}

constexpr int DaysBeforeMonth(int year, int month) {
  int days = 0;
  // With month 13 the sum covers all twelve months, which is the year's length; kYearStart and
  // LeapYear use it that way.
  for (int m = 1; m < month; ++m) days += IsLongMonth(year, m) ? 30 : 29;
  return days;
}

// The first day of each year, and one past the last day of the last one.
constexpr auto kYearStart = [] {
  // There is one slot more than there are years, so the last slot marks the end of LastYear.
  std::array<int64_t, kMonthLengths.size() + 1> starts{};
  starts[0] = kFirstDay;
  for (size_t i = 0; i < kMonthLengths.size(); ++i) {
    starts[i + 1] =
        starts[i] + DaysBeforeMonth(UmAlQuraCalendar::FirstYear + static_cast<int>(i), 13);
  }
  return starts;
}();
// A table change that moves the end fails the build here instead of silently shifting the served
// range.
static_assert(kYearStart.back() - 1 == 758'563, "the table ends on 2077-11-16");

}  // namespace

UmAlQuraCalendar::UmAlQuraCalendar() : Calendar(kYearStart.front(), kYearStart.back() - 1) {}

CalendarDate UmAlQuraCalendar::DateOfDay(int64_t day) const {
  // This finds the first year start after the day, and the year holding the day is the one before
  // it. For a day in the range passed to Calendar, next is never begin.
  const auto next = std::upper_bound(kYearStart.begin(), kYearStart.end(), day);
  const size_t index = static_cast<size_t>(next - kYearStart.begin()) - 1;
  CalendarDate date;
  date.year = FirstYear + static_cast<int>(index);
  int inYear = static_cast<int>(day - kYearStart[index]);
  date.month = 1;
  // Subtracts whole months while the days left still fill the current month: inYear 45 with a
  // 30-day month 1 leaves 15, which is under a 29-day month 2, so the date is month 2, day 16.
  for (int length = 0; inYear >= (length = IsLongMonth(date.year, date.month) ? 30 : 29);
       inYear -= length) {
    ++date.month;
  }
  date.day = inYear + 1;
  return date;
}

int64_t UmAlQuraCalendar::DayOfDate(int, int year, int month, int day) const {
  // For 1 Muharram 1318 this is kYearStart[0] + 0 + 1 - 1, which is kFirstDay.
  return kYearStart[year - FirstYear] + DaysBeforeMonth(year, month) + day - 1;
}

void UmAlQuraCalendar::CheckYear(int era, int year) const {
  if (era != 1 || year < FirstYear || year > LastYear) {
    throw OutOfRangeError("Year or era outside the range of the calendar");
  }
}

int UmAlQuraCalendar::DaysInMonth(int, int year, int month) const {
  return IsLongMonth(year, month) ? 30 : 29;
}

// Only a total of exactly 355 counts as a leap year; any other total, 354 among them, is a common
// year.
bool UmAlQuraCalendar::LeapYear(int, int year) const {
  // A year of 355 days.
  return DaysBeforeMonth(year, 13) == 355;
}

}  // namespace zandrel
