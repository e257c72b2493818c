/*
 * Formats a date-time in fixed-width ISO 8601 parts, followed by a trimmed fraction of a second
 * and a zone suffix chosen by the value's kind.
 */
#include "report/json/JsonDateTimeText.h"

#include <cstdint>

namespace zandrel {
namespace {

// Fills exactly `width` digits from the right, padded with zeros; any higher digits are dropped.
void AppendDigits(std::string& out, int64_t value, int width) {
  char digits[20];
  for (int i = width - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(digits, static_cast<size_t>(width));
}

}  // namespace

std::string JsonDateTimeText(const DateTime& value) {
  std::string out;
  // 33 covers the longest result: 19 characters for date and time, 8 for the dot and a seven-digit
  // fraction, and 6 for an offset.
  out.reserve(33);
  AppendDigits(out, value.Year(), 4);
  out += '-';
  AppendDigits(out, value.Month(), 2);
  out += '-';
  AppendDigits(out, value.Day(), 2);
  out += 'T';
  AppendDigits(out, value.Hour(), 2);
  out += ':';
  AppendDigits(out, value.Minute(), 2);
  out += ':';
  AppendDigits(out, value.Second(), 2);

  int64_t fraction = value.TicksInSecond();
  if (fraction != 0) {
    int digits = 7;
    // Strips trailing zeros, so 1,500,000 ticks becomes 15 with 2 digits, written ".15". The loop
    // ends because the fraction is nonzero.
    while (fraction % 10 == 0) {
      fraction /= 10;
      --digits;
    }
    out += '.';
    AppendDigits(out, fraction, digits);
  }

  switch (value.Kind()) {
    case DateTimeKind::Utc:
      out += 'Z';
      break;
    case DateTimeKind::Local: {
      // The offset is cut to whole minutes; e.g. -5h30m gives -330, written "-05:30".
      const int64_t offsetMinutes = value.UtcOffsetTicks() / DateTime::TicksPerMinute;
      const int64_t magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
      out += offsetMinutes < 0 ? '-' : '+';
      AppendDigits(out, magnitude / 60, 2);
      out += ':';
      AppendDigits(out, magnitude % 60, 2);
      break;
    }
    case DateTimeKind::Unspecified:
      break;
  }
  return out;
}

}  // namespace zandrel
