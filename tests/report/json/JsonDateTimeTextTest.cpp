/*
 * Checks JsonDateTimeText, which writes a DateTime as ISO 8601 date and time text. The seconds are
 * followed by the tick fraction with trailing zeros dropped, or by nothing when the fraction is
 * zero. The suffix depends on the kind: a signed hours:minutes offset for Local, Z for Utc and
 * none for Unspecified. The wall-clock part is the stored ticks as they are, never shifted by the
 * offset.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "report/json/JsonDateTimeText.h"

namespace zandrel {
namespace {

constexpr int64_t kHour = DateTime::TicksPerHour;
constexpr int64_t kMinute = DateTime::TicksPerMinute;

// 2025-03-14 17:45:30 plus the given ticks, local with the given offset.
DateTime LocalAt(int64_t extraTicks, int64_t offset) {
  // The base is built with the Local kind, but only its ticks are used. The offset passed to
  // DateTime::Local is the one that appears in the text.
  const DateTime base = DateTime::FromParts(2025, 3, 14, 17, 45, 30, 0, DateTimeKind::Local);
  return DateTime::Local(base.Ticks() + extraTicks, offset);
}

struct DateTimeCase {
  const char* label;
  DateTime value;
  const char* text;
};

// Printing only the label keeps failure output short. The labels also name each test instance, so
// each must be a unique identifier.
void PrintTo(const DateTimeCase& c, std::ostream* os) {
  *os << c.label;
}

class JsonDateTimeTextTable : public ::testing::TestWithParam<DateTimeCase> {};

TEST_P(JsonDateTimeTextTable, Formats) {
  EXPECT_EQ(JsonDateTimeText(GetParam().value), GetParam().text);
}

// A tick is a ten-millionth of a second, so the fraction has up to seven digits. For example,
// 5000000 ticks is .5, 1234000 is .1234, and a single tick is .0000001 with its inner zeros kept.
INSTANTIATE_TEST_SUITE_P(
    Fractions, JsonDateTimeTextTable,
    ::testing::Values(
        DateTimeCase{"WholeSecondHasNoFullStop", LocalAt(0, kHour), "2025-03-14T17:45:30+01:00"},
        DateTimeCase{"OneDigit", LocalAt(5000000, kHour), "2025-03-14T17:45:30.5+01:00"},
        DateTimeCase{"TwoDigits", LocalAt(2500000, kHour), "2025-03-14T17:45:30.25+01:00"},
        DateTimeCase{"ThreeDigits", LocalAt(1230000, kHour), "2025-03-14T17:45:30.123+01:00"},
        DateTimeCase{"FourDigits", LocalAt(1234000, kHour), "2025-03-14T17:45:30.1234+01:00"},
        DateTimeCase{"FiveDigits", LocalAt(1234500, kHour), "2025-03-14T17:45:30.12345+01:00"},
        DateTimeCase{"SixDigits", LocalAt(1234560, kHour), "2025-03-14T17:45:30.123456+01:00"},
        DateTimeCase{"SevenDigits", LocalAt(5327044, kHour), "2025-03-14T17:45:30.5327044+01:00"},
        DateTimeCase{"InnerZerosKept", LocalAt(1, kHour), "2025-03-14T17:45:30.0000001+01:00"},
        DateTimeCase{"AllNines", LocalAt(9999999, kHour), "2025-03-14T17:45:30.9999999+01:00"}),
    [](const ::testing::TestParamInfo<DateTimeCase>& info) { return info.param.label; });

// A negative offset under an hour still carries its minus sign, as in -00:30. Minutes are written
// even when the offset is not a whole number of hours.
INSTANTIATE_TEST_SUITE_P(
    Zones, JsonDateTimeTextTable,
    ::testing::Values(
        DateTimeCase{"LocalAtUtcIsPlusZero", LocalAt(0, 0), "2025-03-14T17:45:30+00:00"},
        DateTimeCase{"WestOfUtc", LocalAt(0, -5 * kHour), "2025-03-14T17:45:30-05:00"},
        DateTimeCase{"HalfHourWest", LocalAt(0, -(3 * kHour + 30 * kMinute)),
                     "2025-03-14T17:45:30-03:30"},
        DateTimeCase{"NegativeUnderAnHour", LocalAt(0, -30 * kMinute), "2025-03-14T17:45:30-00:30"},
        DateTimeCase{"QuarterHourEast", LocalAt(0, 5 * kHour + 45 * kMinute),
                     "2025-03-14T17:45:30+05:45"},
        DateTimeCase{"FarEast", LocalAt(0, 14 * kHour), "2025-03-14T17:45:30+14:00"},
        DateTimeCase{"Utc", DateTime(LocalAt(0, 0).Ticks(), DateTimeKind::Utc),
                     "2025-03-14T17:45:30Z"},
        DateTimeCase{"Unspecified", DateTime(LocalAt(0, 0).Ticks(), DateTimeKind::Unspecified),
                     "2025-03-14T17:45:30"},
        DateTimeCase{"Earliest", DateTime(DateTime::MinTicks, DateTimeKind::Utc),
                     "0001-01-01T00:00:00Z"},
        DateTimeCase{"Latest", DateTime(DateTime::MaxTicks, DateTimeKind::Unspecified),
                     "9999-12-31T23:59:59.9999999"},
        DateTimeCase{"LeapDay",
                     DateTime::FromParts(2024, 2, 29, 0, 0, 0, 0, DateTimeKind::Unspecified),
                     "2024-02-29T00:00:00"}),
    [](const ::testing::TestParamInfo<DateTimeCase>& info) { return info.param.label; });

// When daylight-saving time ends the same wall time occurs twice; each value shows the
// offset of the instant it was converted from.
TEST(JsonDateTimeText, RepeatedHourShowsTheOffsetOfItsInstant) {
  // Both values share one wall-clock reading. Only the offset passed in tells the earlier +02:00
  // instant from the later +01:00 one.
  const DateTime wall = DateTime::FromParts(2025, 10, 26, 2, 30, 0, 0, DateTimeKind::Local);
  const DateTime first = DateTime::Local(wall.Ticks(), 2 * kHour);
  const DateTime second = DateTime::Local(wall.Ticks(), kHour);
  EXPECT_EQ(JsonDateTimeText(first), "2025-10-26T02:30:00+02:00");
  EXPECT_EQ(JsonDateTimeText(second), "2025-10-26T02:30:00+01:00");
}

}  // namespace
}  // namespace zandrel
