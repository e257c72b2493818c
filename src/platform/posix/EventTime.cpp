/*
 * Parses a UTC time of the form YYYY-MM-DDThh:mm:ss[.fraction]Z into 100-nanosecond ticks from the
 * day that DateTime::DaysFromCivil counts from. ReadDigits and Expect read fixed-width fields in
 * order, each consuming what it matches. Calendar ranges are checked only after the whole text has
 * matched.
 */
#include "platform/posix/EventTime.h"

#include "platform/culture/DateTime.h"

namespace zandrel::posix {

namespace {

// Reads exactly `digits` ASCII digits.
std::optional<int> ReadDigits(std::string_view& text, size_t digits) {
  if (text.size() < digits) return std::nullopt;
  int value = 0;
  for (size_t i = 0; i < digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  text.remove_prefix(digits);
  return value;
}

bool Expect(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<int64_t> ParseEventTime(std::string_view text) {
  auto year = ReadDigits(text, 4);
  if (!year || !Expect(text, '-')) return std::nullopt;
  auto month = ReadDigits(text, 2);
  if (!month || !Expect(text, '-')) return std::nullopt;
  auto day = ReadDigits(text, 2);
  if (!day || !Expect(text, 'T')) return std::nullopt;
  auto hour = ReadDigits(text, 2);
  if (!hour || !Expect(text, ':')) return std::nullopt;
  auto minute = ReadDigits(text, 2);
  if (!minute || !Expect(text, ':')) return std::nullopt;
  auto second = ReadDigits(text, 2);
  if (!second) return std::nullopt;

  int64_t fraction = 0;  // in 100 ns
  if (Expect(text, '.')) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
      // Digits past the seventh are passed over, not rounded: ".123456789" gives 1234567.
      if (digits < 7) fraction = fraction * 10 + (text[digits] - '0');
      ++digits;
    }
    // A dot with no digits, or more than nine of them, is refused.
    if (digits == 0 || digits > 9) return std::nullopt;
    // Pads to seven digits: ".5" becomes 5000000 ticks, that is half a second.
    for (size_t i = digits; i < 7; ++i) fraction *= 10;
    text.remove_prefix(digits);
  }
  // Only Z is taken, so an offset such as +01:00 or any trailing text fails.
  if (!Expect(text, 'Z') || !text.empty()) return std::nullopt;

  // Second 60 and hour 24 are refused.
  if (*year < 1 || *month < 1 || *month > 12 || *day < 1 ||
      *day > DateTime::DaysInMonth(*year, *month) || *hour > 23 || *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  return DateTime::DaysFromCivil(*year, *month, *day) * DateTime::TicksPerDay +
         *hour * DateTime::TicksPerHour + *minute * DateTime::TicksPerMinute +
         *second * DateTime::TicksPerSecond + fraction;
}

}  // namespace zandrel::posix
