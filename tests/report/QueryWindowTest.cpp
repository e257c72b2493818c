/*
 * Checks that BuildLogonQuery turns a day count and a local "now" into a fixed event-log query
 * whose only variable part is the start timestamp. The start is the local calendar date of now
 * moved back by the day count, written as midnight with a Z suffix, so neither the hour nor the
 * nine-hour offset shifts it. Day counts whose start would fall outside years 1 to 9999 must throw
 * OutOfRangeError rather than wrap.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/Failures.h"
#include "report/QueryWindow.h"

namespace zandrel {
namespace {

// Expected query text for a given start timestamp. Every start here is 24 characters wide, which
// is why each built query has the same length checked below.
std::u16string Query(std::u16string_view start) {
  return u"<QueryList>\r\n"
         u"  <Query Id=\"0\" Path=\"System\">\r\n"
         u"    <Select Path=\"System\">\r\n"
         u"      *[System[Provider[@Name='Microsoft-Windows-Winlogon'] and (EventID=7001 or "
         u"EventID=7002) and TimeCreated[@SystemTime>='" +
         std::u16string(start) +
         u"']]]\r\n"
         u"    </Select>\r\n"
         u"  </Query>\r\n"
         u"</QueryList>";
}

// Builds a local time with a nine-hour offset, using the wall-clock parts as the ticks just as
// they are.
DateTime Local(int y, int mo, int d, int h, int mi) {
  const DateTime wall = DateTime::FromParts(y, mo, d, h, mi, 0, 0, DateTimeKind::Local);
  return DateTime::Local(wall.Ticks(), 9 * DateTime::TicksPerHour);
}

TEST(QueryWindowTest, StartsAtMidnightUtcOfTheLocalDateThatManyDaysBack) {
  struct Case {
    int32_t days;
    DateTime now;
    std::u16string start;
  };
  // Negative days move the start forward, so -1 at 2025-04-01 23:59 gives 2025-04-02. One day back
  // from 2024-03-01 lands on the leap day, and year 5 is zero-padded to four digits.
  const Case cases[] = {
      {30, Local(2025, 4, 1, 12, 0), u"2025-03-02T00:00:00.000Z"},
      {0, Local(2025, 4, 1, 0, 1), u"2025-04-01T00:00:00.000Z"},
      {-1, Local(2025, 4, 1, 23, 59), u"2025-04-02T00:00:00.000Z"},
      {1, Local(2024, 3, 1, 23, 59), u"2024-02-29T00:00:00.000Z"},
      {365, Local(2025, 1, 1, 0, 0), u"2024-01-02T00:00:00.000Z"},
      {0, Local(5, 6, 7, 8, 9), u"0005-06-07T00:00:00.000Z"},
      {3652058, Local(9999, 12, 31, 23, 59), u"0001-01-01T00:00:00.000Z"},
      {-3652058, DateTime(0, DateTimeKind::Local), u"9999-12-31T00:00:00.000Z"},
  };
  for (const Case& c : cases) {
    const std::u16string query = BuildLogonQuery(c.days, c.now);
    EXPECT_EQ(query, Query(c.start)) << c.days;
    EXPECT_EQ(query.size(), 267u);
  }
}

TEST(QueryWindowTest, TheTimeOfDayDoesNotMoveTheWindow) {
  EXPECT_EQ(BuildLogonQuery(7, Local(2025, 3, 10, 23, 59)),
            BuildLogonQuery(7, Local(2025, 3, 10, 0, 0)));
  EXPECT_NE(BuildLogonQuery(7, Local(2025, 3, 10, 23, 59)),
            BuildLogonQuery(7, Local(2025, 3, 11, 0, 1)));
}

// 739341 days back from 2025-04-01 is exactly 0001-01-01, and -2912717 forward is exactly
// 9999-12-31. One day further in either direction throws.
TEST(QueryWindowTest, NoWindowOutsideTheCalendar) {
  const DateTime now = Local(2025, 4, 1, 12, 0);
  // 20000000 days of ticks overflow 64 bits and would wrap back into the calendar.
  for (int32_t days : {INT32_MIN, INT32_MAX, 3652059, -3652059, 739342, -2912718, 20000000}) {
    EXPECT_THROW(BuildLogonQuery(days, now), OutOfRangeError) << days;
  }
  EXPECT_NO_THROW(BuildLogonQuery(739341, now));    // back to 0001-01-01
  EXPECT_NO_THROW(BuildLogonQuery(-2912717, now));  // on to 9999-12-31
}

}  // namespace
}  // namespace zandrel
