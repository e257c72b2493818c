/*
 * Checks that PosixEventLogApi evaluates event-log queries against a System.xml that each test's
 * SetUp writes into a temporary directory. A query is either a bare XPath filter or a QueryList
 * XML. Results are drained through EvtNext in batches of 3 and reduced to record numbers, so each
 * test compares which events are selected and in what order. A rejected query must yield
 * EvtInvalidQuery and no events. An accepted one must end with error 259 after its last batch.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/WindowsError.h"
#include "platform/posix/PosixEventLogApi.h"
#include "platform/posix/TempEventLogDirectory.h"
#include "platform/runtime/Utf.h"

namespace zandrel {
namespace {

using posix_test::EventXml;
using posix_test::RawExport;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The query text the tool builds, for the window start given.
std::u16string ToolQuery(std::u16string_view start) {
  return u"<QueryList>\r\n  <Query Id=\"0\" Path=\"System\">\r\n    <Select Path=\"System\">\r\n"
         u"      *[System[Provider[@Name='Microsoft-Windows-Winlogon'] and (EventID=7001 or "
         u"EventID=7002) and TimeCreated[@SystemTime>='" +
         std::u16string(start) + u"']]]\r\n    </Select>\r\n  </Query>\r\n</QueryList>";
}

// A structured query of one Select holding the expression, XML-escaped.
std::u16string Structured(std::string_view expression) {
  // Only '<' and '&' are replaced, which is what XML text content needs; '>' and quotes pass
  // through, so 'EventID<7001' becomes 'EventID&lt;7001'.
  std::string escaped;
  for (char c : expression) {
    if (c == '<')
      escaped += "&lt;";
    else if (c == '&')
      escaped += "&amp;";
    else
      escaped += c;
  }
  return u"<QueryList><Query Id='0' Path='System'><Select Path='System'>" + Utf8ToUtf16(escaped) +
         u"</Select></Query></QueryList>";
}

class PosixEventLogQueryTest : public ::testing::Test {
 protected:
  // Eight events with record numbers 1 to 8 in file order, differing in provider, event ID and
  // time so each filter below picks a distinct subset. Event 1 lies one tick before midnight of 24
  // November, and event 4 carries nine fractional digits.
  void SetUp() override {
    const char* winlogon = "Microsoft-Windows-Winlogon";
    directory_.Write("System.xml",
                     RawExport({
                         EventXml(1, winlogon, 7001, "2026-11-23T23:59:59.9999999Z"),
                         EventXml(2, winlogon, 7001, "2026-11-24T00:00:00Z"),
                         EventXml(3, "Service Control Manager", 7001, "2026-11-24T01:00:00Z"),
                         EventXml(4, winlogon, 7002, "2026-11-24T02:00:00.000000099Z"),
                         EventXml(5, winlogon, 4101, "2026-11-24T03:00:00Z"),
                         EventXml(6, "EventLog", 6005, "2026-11-24T04:00:00Z"),
                         EventXml(7, winlogon, 7000, "2026-11-24T05:00:00Z"),
                         EventXml(8, winlogon, 7002, "2026-11-25T06:00:00.5Z"),
                     }));
  }

  // The record numbers of what the query selects, in the order handed out; empty with the
  // error code when EvtQuery fails.
  std::vector<uint64_t> Select(const char16_t* query, uint32_t flags = EvtQueryChannelPath) {
    // Reset so a failure from an earlier call does not carry over; only an EvtQuery failure sets
    // it.
    error_ = 0;
    EvtHandle handle = api_.EvtQuery(nullptr, u"System", query, flags);
    if (handle == nullptr) {
      error_ = api_.GetLastError();
      return {};
    }
    // The system render context yields the standard system properties in their fixed order, so
    // slot 9 below is the EventRecordID.
    EvtHandle context = api_.EvtCreateRenderContext(0, nullptr, EvtRenderContextSystem);
    std::vector<uint64_t> records;
    EvtHandle events[3];
    uint32_t returned = 0;
    while (api_.EvtNext(handle, 3, events, Infinite, 0, &returned)) {
      for (uint32_t i = 0; i < returned; ++i) {
        // 64 eight-byte values make up the 512 bytes passed as the buffer size.
        std::vector<uint64_t> buffer(64);
        uint32_t used = 0, count = 0;
        EXPECT_TRUE(api_.EvtRender(context, events[i], EvtRenderEventValues, 512, buffer.data(),
                                   &used, &count));
        records.push_back(reinterpret_cast<const EvtVariant*>(buffer.data())[9].uint64Val);
        api_.EvtClose(events[i]);
      }
    }
    // 259 is the no-more-items code EvtNext leaves once the results are exhausted; it is checked
    // after every successful query.
    EXPECT_EQ(api_.GetLastError(), 259u);
    api_.EvtClose(context);
    api_.EvtClose(handle);
    return records;
  }

  posix_test::TempEventLogDirectory directory_;
  PosixEventLogApi api_;
  uint32_t error_ = 0;
};

TEST_F(PosixEventLogQueryTest, ToolQuerySelectsWinlogonLogonsAndLogoffsFromTheInstantOn) {
  std::u16string query = ToolQuery(u"2026-11-24T00:00:00.000Z");
  // 267 UTF-16 units for a 24-character start such as this one; event 2, exactly at the start, is
  // kept because the comparison is >=.
  ASSERT_EQ(query.size(), 267u);
  EXPECT_THAT(Select(query.c_str()), ElementsAre(2, 4, 8));
  EXPECT_THAT(Select(query.c_str(), EvtQueryChannelPath | EvtQueryReverseDirection),
              ElementsAre(8, 4, 2));
  EXPECT_THAT(Select(query.c_str(), EvtQueryChannelPath | EvtQueryTolerateQueryErrors),
              ElementsAre(2, 4, 8));
  // A start equal to event 1's seven-digit time selects it, so times compare to the tick.
  EXPECT_THAT(Select(ToolQuery(u"2026-11-23T23:59:59.9999999Z").c_str()), ElementsAre(1, 2, 4, 8));
  // One tick after event 8's 06:00:00.5 excludes it, leaving nothing.
  EXPECT_THAT(Select(ToolQuery(u"2026-11-25T06:00:00.5000001Z").c_str()), ElementsAre());
}

TEST_F(PosixEventLogQueryTest, EvaluatesTheSelectExpression) {
  struct Case {
    const char* expression;
    std::vector<uint64_t> records;
  };
  // Precedence example: 'EventID=7001 or EventID=7002 and Provider[@Name='EventLog']' groups as
  // 7001 or (7002 and EventLog); no 7002 event comes from EventLog, so only 1, 2 and 3 match.
  // Event 4's 02:00:00.000000099 still passes '<=02:00:00', so digits finer than a tick are
  // dropped, not rounded. Provider names compare case-sensitively.
  const Case cases[] = {
      {"*", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"*[System[EventID=7001]]", {1, 2, 3}},
      {"*[ System [ EventID = 7001 ] ]", {1, 2, 3}},
      {"*[System[EventID!=7001]]", {4, 5, 6, 7, 8}},
      {"*[System[EventID<7001]]", {5, 6, 7}},
      {"*[System[EventID<=7001]]", {1, 2, 3, 5, 6, 7}},
      {"*[System[EventID>7001]]", {4, 8}},
      {"*[System[EventID>=7002]]", {4, 8}},
      {"*[System[Provider[@Name!='Microsoft-Windows-Winlogon']]]", {3, 6}},
      {"*[System[Provider[@Name=\"EventLog\" or @Name='Service Control Manager']]]", {3, 6}},
      {"*[System[Provider[@Name='microsoft-windows-winlogon']]]", {}},
      {"*[System[EventID=7001 or EventID=7002 and Provider[@Name='EventLog']]]", {1, 2, 3}},
      {"*[System[(EventID=7001 or EventID=7002) and Provider[@Name='Service Control Manager']]]",
       {3}},
      {"*[System[EventID=6005] or System[EventID=4101]]", {5, 6}},
      {"*[System[TimeCreated[@SystemTime<'2026-11-24T00:00:00.000Z']]]", {1}},
      {"*[System[TimeCreated[@SystemTime>'2026-11-24T00:00:00Z']]]", {3, 4, 5, 6, 7, 8}},
      {"*[System[TimeCreated[@SystemTime<='2026-11-24T02:00:00Z']]]", {1, 2, 3, 4}},
      {"*[System[TimeCreated[@SystemTime='2026-11-25T06:00:00.500Z']]]", {8}},
      {"*[System[TimeCreated[@SystemTime!='2026-11-25T06:00:00.500Z']]]", {1, 2, 3, 4, 5, 6, 7}},
      {"*[System[TimeCreated[@SystemTime>='0005-01-01T00:00:00.000Z']]]", {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    // Each expression must give the same records whether it is wrapped in a QueryList or passed as
    // a bare XPath filter.
    EXPECT_THAT(Select(Structured(c.expression).c_str()), ElementsAreArray(c.records));
    EXPECT_THAT(Select(Utf8ToUtf16(c.expression).c_str()), ElementsAreArray(c.records));
  }
}

TEST_F(PosixEventLogQueryTest, StructuredQueryJoinsItsSelectsAndMatchesTheChannelInAnyCase) {
  // Paths 'system' and 'SYSTEM' both match. A Select without Path takes its Query's, and a Query
  // without Path takes its Select's. The selected sets are joined and handed out in record order:
  // 4101 gives 5, 6005 gives 6 and 7000 gives 7.
  EXPECT_THAT(Select(u"<QueryList><Query Id='0' Path='system'>"
                     u"<Select>*[System[EventID=6005]]</Select>"
                     u"<Select Path='SYSTEM'>*[System[EventID=4101]]</Select></Query>"
                     u"<Query Id='1'><Select Path='System'>*[System[EventID=7000]]</Select>"
                     u"</Query></QueryList>"),
              ElementsAre(5, 6, 7));
  // A null query selects every event of the channel.
  EXPECT_THAT(Select(nullptr), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
}

TEST_F(PosixEventLogQueryTest, LongChainsOfTermsAreEvaluatedWithoutRecursion) {
  std::string any = "*[System[EventID=1";
  std::string all = "*[System[EventID>=7000";
  // Each chain holds 200001 terms; 'any' matches only event ID 6005 (event 6), and 'all' keeps IDs
  // 7000 and 7001.
  for (int i = 0; i < 200000; ++i) {
    any += " or EventID=6005";
    all += " and EventID<=7001";
  }
  EXPECT_THAT(Select(Structured(any + "]]").c_str()), ElementsAre(6));
  EXPECT_THAT(Select(Structured(all + "]]").c_str()), ElementsAre(1, 2, 3, 7));
}

TEST_F(PosixEventLogQueryTest, RejectsWhatItDoesNotUnderstand) {
  // Parentheses nested 100 deep are rejected, unlike the long flat chains above.
  const std::u16string deep =
      Structured("*[System[" + std::string(100, '(') + "EventID=1" + std::string(100, ')') + "]]");
  // Each entry breaks one rule: a Suppress element, another channel, no Path anywhere, no Select,
  // no QueryList root, an unclosed root, an empty expression, an unsupported field, a quoted,
  // fractional or negative EventID, an ordering comparison on a name, an attribute other than
  // Name, a date without a time, 29 February of a non-leap year, an unquoted time, unbalanced
  // brackets, a dangling operator, upper-case AND, a filter outside System, or an element name
  // other than *.
  const std::u16string queries[] = {
      u"<QueryList><Query Id='0' Path='System'><Select>*</Select>"
      u"<Suppress>*[System[EventID=7000]]</Suppress></Query></QueryList>",
      u"<QueryList><Query Id='0' Path='Application'><Select>*</Select></Query></QueryList>",
      u"<QueryList><Query Id='0'><Select>*</Select></Query></QueryList>",
      u"<QueryList><Query Id='0' Path='System'></Query></QueryList>",
      u"<Query Id='0' Path='System'><Select>*</Select></Query>",
      u"<QueryList><Query Id='0' Path='System'><Select>*</Select></Query>",
      Structured(""),
      Structured("*[System[Level=4]]"),
      Structured("*[System[EventID='7001']]"),
      Structured("*[System[EventID=7001.0]]"),
      Structured("*[System[EventID=-1]]"),
      Structured("*[System[Provider[@Name>'A']]]"),
      Structured("*[System[Provider[@Guid='{00000000-0000-0000-0000-000000000000}']]]"),
      Structured("*[System[TimeCreated[@SystemTime>='2026-11-24']]]"),
      Structured("*[System[TimeCreated[@SystemTime>='2026-02-29T00:00:00Z']]]"),
      Structured("*[System[TimeCreated[@SystemTime>=2026]]]"),
      Structured("*[System[EventID=7001]"),
      Structured("*[System[EventID=7001 and]]"),
      Structured("*[System[(EventID=7001]]"),
      Structured("*[System[EventID=7001 AND EventID=7002]]"),
      Structured("*[System[EventID=7001]] and"),
      Structured("*[EventID=7001]"),
      Structured("Event[System[EventID=7001]]"),
      deep,
  };
  for (const std::u16string& query : queries) {
    SCOPED_TRACE(Utf16ToUtf8(query));
    // A rejected query fails at EvtQuery itself, so no events are read.
    EXPECT_THAT(Select(query.c_str()), ElementsAre());
    EXPECT_EQ(error_, WindowsError::EvtInvalidQuery);
  }
}

}  // namespace
}  // namespace zandrel
