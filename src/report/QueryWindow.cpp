/*
 * Builds the text of an event-log query. It first checks that moving the local date back by the
 * requested days stays inside the calendar, then places that date, as midnight UTC, between a
 * fixed XML head and tail.
 */
#include "report/QueryWindow.h"

#include <string>

#include "platform/runtime/Failures.h"

namespace zandrel {

namespace {

constexpr std::u16string_view kHead =
    u"<QueryList>\r\n"
    u"  <Query Id=\"0\" Path=\"System\">\r\n"
    u"    <Select Path=\"System\">\r\n"
    u"      *[System[Provider[@Name='Microsoft-Windows-Winlogon'] and (EventID=7001 or "
    u"EventID=7002) and TimeCreated[@SystemTime>='";
constexpr std::u16string_view kTail =
    u"']]]\r\n"
    u"    </Select>\r\n"
    u"  </Query>\r\n"
    u"</QueryList>";

// Days from 0001-01-01 to 9999-12-31.
constexpr int32_t kMaxDays = 3652058;

// Writes exactly `width` digits, padded with zeros on the left and dropping any higher digits;
// e.g. value 7 with width 2 gives "07".
void AppendDigits(std::u16string& out, int value, int width) {
  std::u16string digits;
  for (int i = 0; i < width; ++i, value /= 10) digits.insert(digits.begin(), u'0' + value % 10);
  out += digits;
}

}  // namespace

std::u16string BuildLogonQuery(int32_t days, const DateTime& localNow) {
  // Beyond this many days no start lies in the calendar, and the tick count could overflow.
  const bool tooFar = days > kMaxDays || days < -kMaxDays;
  // A positive day count gives a negative shift: 3 days gives -3 * TicksPerDay, moving three days
  // back. When tooFar is set the shift is 0, so the multiplication never runs on out-of-range
  // input.
  const int64_t delta = tooFar ? 0 : -static_cast<int64_t>(days) * DateTime::TicksPerDay;
  const int64_t ticks = localNow.Ticks();
  // Checks that ticks + delta stays within 0..MaxTicks without forming the sum, so the check
  // itself cannot overflow.
  if (tooFar || (delta > 0 && ticks > DateTime::MaxTicks - delta) ||
      (delta < 0 && ticks < -delta)) {
    throw OutOfRangeError("The day count " + std::to_string(days) +
                          " leaves no date between 0001-01-01 and 9999-12-31 to start from");
  }
  // Only the year, month and day of this value are used. The time of day carried over from
  // localNow is dropped, and midnight followed by "Z" is written instead.
  const DateTime windowDate(ticks + delta, DateTimeKind::Unspecified);
  std::u16string query(kHead);
  AppendDigits(query, windowDate.Year(), 4);
  query += u'-';
  AppendDigits(query, windowDate.Month(), 2);
  query += u'-';
  AppendDigits(query, windowDate.Day(), 2);
  query += u"T00:00:00.000Z";
  query += kTail;
  return query;
}

}  // namespace zandrel
