#pragma once

#include <cstdint>

namespace zandrel {

enum class DateTimeKind { Unspecified, Utc, Local };

enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A point on the proleptic Gregorian calendar in 100-nanosecond ticks since 0001-01-01 00:00,
// with a kind. A local value also carries the UTC offset it was converted with, so that it
// knows which instance of a repeated hour it is; equality looks at the ticks alone.
class DateTime {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = 600'000'000;
  static constexpr int64_t TicksPerHour = 36'000'000'000;
  static constexpr int64_t TicksPerDay = 864'000'000'000;
  static constexpr int64_t MinTicks = 0;
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

  constexpr DateTime() = default;
  // Throws OutOfRangeError when the ticks lie outside MinTicks..MaxTicks.
  DateTime(int64_t ticks, DateTimeKind kind);
  // A local value converted with the given offset (local minus UTC, in ticks).
  static DateTime Local(int64_t ticks, int64_t utcOffsetTicks);
  // Throws OutOfRangeError for impossible fields.
  static DateTime FromParts(int year, int month, int day, int hour, int minute, int second,
                            int64_t ticksInSecond, DateTimeKind kind);

  int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  // Local minus UTC for a local value; 0 for the other kinds.
  int64_t UtcOffsetTicks() const { return offset_; }
  // The instant as UTC ticks (a local value less its offset; the others unchanged).
  int64_t UtcTicks() const { return ticks_ - offset_; }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
  int Minute() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
  int Second() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
  int64_t TicksInSecond() const { return ticks_ % TicksPerSecond; }
  DayOfWeek GetDayOfWeek() const { return static_cast<DayOfWeek>((ticks_ / TicksPerDay + 1) % 7); }
  int64_t DayNumber() const { return ticks_ / TicksPerDay; }

  // Same kind and offset; throws OutOfRangeError when the result leaves the range.
  DateTime AddTicks(int64_t delta) const;

  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);
  // Days since 0001-01-01 of a valid Gregorian date.
  static int64_t DaysFromCivil(int year, int month, int day);
  static void CivilFromDays(int64_t days, int& year, int& month, int& day);

  friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
  int64_t offset_ = 0;
};

}  // namespace zandrel
