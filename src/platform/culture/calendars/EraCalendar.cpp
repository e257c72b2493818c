/*
 * Implements calendars that keep Gregorian months and days but renumber the years by era. The
 * constructor turns each era into a span of era years, from its first served day to the day before
 * the next era begins. DateOfDay picks the latest era that has begun by the given day. The other
 * overrides map an era year back to its Gregorian year through the era's offset before using
 * DateTime's arithmetic. RangeOf is the single lookup from an era number to its span, and it
 * throws for numbers not in the table.
 */
#include "platform/culture/calendars/EraCalendar.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/Failures.h"

namespace zandrel {
namespace {

int GregorianYear(int64_t day) {
  int year, month, dayOfMonth;
  DateTime::CivilFromDays(day, year, month, dayOfMonth);
  return year;
}

}  // namespace

const EraCalendar& EraCalendar::Japanese() {
  // Era year equals the Gregorian year plus yearOffset; for example, Reiwa 1 is 2019 - 2018.
  static const EraCalendar calendar(CalendarId::Japan,
                                    {{1, DateTime::DaysFromCivil(1868, 1, 1), -1867},
                                     {2, DateTime::DaysFromCivil(1912, 7, 30), -1911},
                                     {3, DateTime::DaysFromCivil(1926, 12, 25), -1925},
                                     {4, DateTime::DaysFromCivil(1989, 1, 8), -1988},
                                     {5, DateTime::DaysFromCivil(2019, 5, 1), -2018}},
                                    DateTime::DaysFromCivil(1868, 9, 8));
  return calendar;
}

const EraCalendar& EraCalendar::Taiwan() {
  static const EraCalendar calendar(CalendarId::Taiwan,
                                    {{1, DateTime::DaysFromCivil(1912, 1, 1), -1911}},
                                    DateTime::DaysFromCivil(1912, 1, 1));
  return calendar;
}

const EraCalendar& EraCalendar::Korean() {
  // One era starting on day 0 covers the whole range; 0001 is Korean year 2334.
  static const EraCalendar calendar(CalendarId::Korea, {{1, 0, 2333}}, 0);
  return calendar;
}

const EraCalendar& EraCalendar::ThaiBuddhist() {
  static const EraCalendar calendar(CalendarId::Thai, {{1, 0, 543}}, 0);
  return calendar;
}

EraCalendar::EraCalendar(CalendarId id, std::vector<Era> eras, int64_t minDay)
    : Calendar(minDay, LastDay), id_(id) {
  for (size_t i = 0; i < eras.size(); ++i) {
    const Era& era = eras[i];
    // An era that begins before minDay starts its years at the first served day. For example,
    // Meiji's minYear is 1868 - 1867 = 1.
    const int64_t first = std::max(era.startDay, minDay);
    // The last era runs to LastDay. Example: Heisei ends on 2019-04-30, so its maxYear is 2019 -
    // 1988 = 31.
    const int64_t last = i + 1 < eras.size() ? eras[i + 1].startDay - 1 : LastDay;
    eras_.push_back(
        {era, GregorianYear(first) + era.yearOffset, GregorianYear(last) + era.yearOffset});
  }
}

const EraCalendar::EraRange& EraCalendar::RangeOf(int era) const {
  for (const EraRange& range : eras_) {
    if (range.era.number == era) return range;
  }
  throw OutOfRangeError("Era outside the range of the calendar");
}

CalendarDate EraCalendar::DateOfDay(int64_t day) const {
  // The latest era that has begun by that day.
  auto it = std::find_if(eras_.rbegin(), eras_.rend(),
                         [day](const EraRange& range) { return range.era.startDay <= day; });
  const Era& era = it->era;
  CalendarDate date;
  DateTime::CivilFromDays(day, date.year, date.month, date.day);
  date.era = era.number;
  // Example: 2024-06-01 falls in Reiwa, and 2024 - 2018 gives year 6.
  date.year += era.yearOffset;
  return date;
}

int64_t EraCalendar::DayOfDate(int era, int year, int month, int day) const {
  return DateTime::DaysFromCivil(year - RangeOf(era).era.yearOffset, month, day);
}

void EraCalendar::CheckYear(int era, int year) const {
  const EraRange& range = RangeOf(era);
  if (year < range.minYear || year > range.maxYear) {
    throw OutOfRangeError("Year outside the range of the era");
  }
}

int EraCalendar::DaysInMonth(int era, int year, int month) const {
  // Month lengths follow the Gregorian year, so Reiwa 2 is 2020, and February has 29 days.
  return DateTime::DaysInMonth(year - RangeOf(era).era.yearOffset, month);
}

bool EraCalendar::LeapYear(int era, int year) const {
  return DateTime::IsLeapYear(year - RangeOf(era).era.yearOffset);
}

}  // namespace zandrel
