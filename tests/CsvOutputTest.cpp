/*
 * Tests WriteCsv. It writes a header and then one CRLF-ended line per row in list order. Times
 * appear as date and seconds without the fraction, the action is bare, the user is quoted, and an
 * absent duration leaves the last field empty. It never reads input. When a row's date lies
 * outside the culture's calendar, it fails before any console call. A fake console captures what
 * is written and counts reads.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CsvOutput.h"
#include "fakes/FakeConsoleApi.h"
#include "platform/console/Console.h"
#include "platform/culture/CultureData.h"
#include "platform/culture/CultureInfo.h"
#include "platform/culture/DateTime.h"
#include "platform/runtime/Failures.h"
#include "report/SessionEvent.h"
#include "report/SessionEventList.h"

namespace zandrel {
namespace {

// The duration defaults to absent, which leaves the last CSV field empty.
std::shared_ptr<const SessionEvent> Row(DateTime time, std::optional<std::u16string> action,
                                        std::optional<std::u16string> user,
                                        std::optional<int32_t> minutes = std::nullopt) {
  return std::make_shared<const SessionEvent>(time, std::move(action), std::move(user), minutes);
}

// 17:40:05 and a fraction on 14 March 2025.
const DateTime Evening =
    DateTime::FromParts(2025, 3, 14, 17, 40, 5, 9'999'999, DateTimeKind::Local);

const std::string Header = "Time,Action,UserName,DurationMinutes\r\n";

class CsvOutputTest : public ::testing::Test {
 protected:
  void Write(const SessionEventList& rows, const CultureInfo& culture = CultureInfo::Invariant()) {
    Console console(fake_);
    WriteCsv(console, culture, rows);
  }

  FakeConsoleApi fake_;
};

TEST_F(CsvOutputTest, EmptyListGivesTheHeaderAloneWithoutColourOrRead) {
  // Input is provided yet ReadFileCalls stays 0, so CSV output never waits for Enter.
  fake_.SetInput("\r\n");
  Write(SessionEventList());
  EXPECT_EQ(fake_.Transcript(), Header);
  EXPECT_EQ(fake_.ReadFileCalls(), 0);
}

TEST_F(CsvOutputTest, OneLinePerRowInListOrder) {
  SessionEventList rows;
  rows.Add(Row(Evening, u"Logon", u"DOMAIN\\alice"));
  rows.Add(Row(DateTime::FromParts(2024, 12, 1, 8, 3, 9, 0, DateTimeKind::Local), u"Logoff",
               u"DOMAIN\\alice", 515));
  // No duration, so the line ends in a bare comma.
  rows.Add(Row(Evening, u"Logoff", u"S-1-5-21-1-2-3-1001"));  // no matching logon
  rows.Add(Row(Evening, u"Logoff", u"bob", -75));
  rows.Add(Row(Evening, u"Logoff", u"bob", 0));
  rows.Add(Row(Evening, u"Logoff", u"max", 2147483647));
  // Spelled as -2147483647 - 1 because 2147483648 alone is too large for an int literal.
  rows.Add(Row(Evening, u"Logoff", u"min", -2147483647 - 1));
  fake_.SetInput("\r\n");
  Write(rows);
  EXPECT_EQ(fake_.Transcript(), Header +
                                    "2025-03-14 17:40:05,Logon,\"DOMAIN\\alice\",\r\n"
                                    "2024-12-01 08:03:09,Logoff,\"DOMAIN\\alice\",515\r\n"
                                    "2025-03-14 17:40:05,Logoff,\"S-1-5-21-1-2-3-1001\",\r\n"
                                    "2025-03-14 17:40:05,Logoff,\"bob\",-75\r\n"
                                    "2025-03-14 17:40:05,Logoff,\"bob\",0\r\n"
                                    "2025-03-14 17:40:05,Logoff,\"max\",2147483647\r\n"
                                    "2025-03-14 17:40:05,Logoff,\"min\",-2147483648\r\n");
  EXPECT_EQ(fake_.ReadFileCalls(), 0);
}

TEST_F(CsvOutputTest, TextsAreWrittenUnescaped) {
  SessionEventList rows;
  // The comma, quotes and tab pass through unchanged; the user text still gets its surrounding
  // quotes.
  rows.Add(Row(Evening, u"Log,on", u"say \"hi\",\tthere"));
  // An absent action leaves an empty field, while an absent user still writes its quotes around
  // nothing.
  rows.Add(Row(Evening, std::nullopt, std::nullopt, 1));  // absent texts write nothing
  Write(rows);
  EXPECT_EQ(fake_.Output(), Header +
                                "2025-03-14 17:40:05,Log,on,\"say \"hi\",\tthere\",\r\n"
                                "2025-03-14 17:40:05,,\"\",1\r\n");
}

// A date outside the culture's calendar fails the run before the header, so nothing of the
// rows before it reaches standard output.
TEST_F(CsvOutputTest, RowOutsideTheCalendarFailsBeforeAnythingIsWritten) {
  const struct {
    CalendarId calendar;
    DateTime outside;
  } cases[] = {
      {CalendarId::Japan, DateTime::FromParts(1867, 6, 1, 12, 0, 0, 0, DateTimeKind::Local)},
      {CalendarId::Taiwan, DateTime::FromParts(1911, 6, 1, 12, 0, 0, 0, DateTimeKind::Local)},
      {CalendarId::UmAlQura, DateTime::FromParts(2100, 1, 1, 12, 0, 0, 0, DateTimeKind::Local)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.calendar));
    CultureData data;
    data.calendar = c.calendar;
    FakeConsoleApi fake;
    Console console(fake);
    SessionEventList rows;
    rows.Add(Row(Evening, u"Logon", u"a"));
    rows.Add(Row(c.outside, u"Logoff", u"a"));
    EXPECT_THROW(WriteCsv(console, CultureInfo(data), rows), OutOfRangeError);
    // No call at all, not even for the header, because every row is checked before writing starts.
    EXPECT_THAT(fake.Calls(), ::testing::IsEmpty());
  }
}

TEST_F(CsvOutputTest, TimeSeparatorAndNegativeSignFollowTheCulture) {
  CultureData data;
  data.name = u"xx-XX";
  // The date separator is set to a period, but only the time takes it, giving 17.40.05.
  data.dateSeparator = u".";
  data.timeSeparator = u".";
  data.negativeSign = u"\u2212";  // MINUS SIGN, written "−" below
  const CultureInfo culture(data);
  SessionEventList rows;
  rows.Add(Row(Evening, u"Logoff", u"bob", -75));
  Write(rows, culture);
  // The date part keeps its hyphens whatever the culture's date separator.
  EXPECT_EQ(fake_.Output(), Header + "2025-03-14 17.40.05,Logoff,\"bob\",−75\r\n");
}

}  // namespace
}  // namespace zandrel
