/*
 * Drives GetLogonEvents over a scripted event log, account lookup and locale, and checks the
 * records it yields, the order and number of event-log and account calls, and how failures and
 * repeated Begin calls behave. The fixture sets a fixed UTC+9 zone and one known account and opens
 * the query on first use through Query(). TearDown releases the query and then requires that
 * neither fake reports leaks or misuse, so each test must dispose every enumerator it begins.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "fakes/FakeAccountApi.h"
#include "fakes/FakeEventLogApi.h"
#include "fakes/FakeLocaleApi.h"
#include "logon_source/FileTime.h"
#include "logon_source/GetLogonEvents.h"
#include "platform/runtime/Failures.h"
#include "platform/runtime/Utf.h"

namespace zandrel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Call = FakeEventLogApi::Call;

// FILETIME ticks of a UTC instant in March 2025. With the fixture's +9 hours, FileTimeOf(14, 0, 5)
// shows as local "14 09:05", and FileTimeOf(14, 15, 30) crosses midnight to "15 00:30".
uint64_t FileTimeOf(int day, int hour, int minute) {
  return static_cast<uint64_t>(
      DateTime::FromParts(2025, 3, day, hour, minute, 0, 0, DateTimeKind::Utc).Ticks() -
      FileTimeOriginTicks);
}

// Only kAlice is registered (as CONTOSO\alice), so records for kGone keep the SID text.
const std::u16string kAlice = u"S-1-5-21-1-2-3-1001";
const std::u16string kGone = u"S-1-5-21-1-2-3-4444";

struct Row {
  std::string time;  // local "dd HH:mm"
  int32_t id;
  std::string user;
  friend bool operator==(const Row&, const Row&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << "{" << row.time << ", " << row.id << ", " << row.user << "}";
  }
};

Row RowOf(const LogonRecord& record) {
  const DateTime& t = record.Time();
  char time[16];
  std::snprintf(time, sizeof time, "%02d %02d:%02d", t.Day(), t.Hour(), t.Minute());
  return {time, record.EventId(), Utf16ToUtf8(record.UserName().value_or(u"<none>"))};
}

class GetLogonEventsTest : public ::testing::Test {
 protected:
  GetLogonEventsTest() {
    localeApi.offsetAt = FakeLocaleApi::FixedOffset(9 * 60);
    accounts.AddAccount(kAlice, u"CONTOSO", u"alice");
  }
  // Opened once and kept, so the opening's calls can be cleared from api.calls before the part a
  // test looks at.
  LogonQuery& Query() {
    if (!query) query.emplace(LogonQuery::Open(api, locale, u"System", u"q"));
    return *query;
  }
  // Advances to the end, or until `limit` records.
  std::vector<Row> Read(LogonEventSequence& e, size_t limit = SIZE_MAX) {
    std::vector<Row> rows;
    while (rows.size() < limit && e.MoveNext()) rows.push_back(RowOf(*e.Current()));
    return rows;
  }
  // The query is released first, since its handle would otherwise show up in the leak list.
  void TearDown() override {
    if (query) query->Release();
    EXPECT_THAT(api.Leaks(), IsEmpty());
    EXPECT_THAT(api.problems, IsEmpty());
    EXPECT_THAT(accounts.Leaks(), IsEmpty());
    EXPECT_THAT(accounts.problems, IsEmpty());
  }

  FakeEventLogApi api;
  FakeAccountApi accounts;
  FakeLocaleApi localeApi;
  LocaleServices locale{localeApi};
  std::optional<LogonQuery> query;
};

// Five events give five records, the 1234 one included. The four SID-valued events each open their
// own policy, while the text "bob" gets one conversion attempt and no policy opening.
TEST_F(GetLogonEventsTest, GivesOneRecordPerEventInLogOrder) {
  api.AddEvents({{FileTimeOf(14, 0, 5), 7001, kAlice},
                 {FileTimeOf(14, 15, 30), 7002, kAlice},
                 {FileTimeOf(15, 1, 0), 7001, kGone},
                 {FileTimeOf(15, 2, 0), 7002, u"bob"},
                 {FileTimeOf(16, 3, 0), 1234, kAlice}});
  LogonEventSequence events = GetLogonEvents(Query(), accounts);
  LogonEventSequence& e = events.Begin();
  // Before the first advance there is no current record.
  EXPECT_EQ(e.Current(), nullptr);
  EXPECT_THAT(
      Read(e),
      ElementsAre(Row{"14 09:05", 7001, "CONTOSO\\alice"}, Row{"15 00:30", 7002, "CONTOSO\\alice"},
                  Row{"15 10:00", 7001, "S-1-5-21-1-2-3-4444"}, Row{"15 11:00", 7002, "bob"},
                  Row{"16 12:00", 1234, "CONTOSO\\alice"}));
  // After the end, Current still gives the last record.
  EXPECT_EQ(e.Current()->Time().Kind(), DateTimeKind::Local);
  e.Dispose();
  // One policy open, lookup and close per event, none carried over.
  EXPECT_EQ(std::count(accounts.calls.begin(), accounts.calls.end(),
                       "LsaOpenPolicy(0/0/NULL, zero, 0x800)"),
            4);
  EXPECT_EQ(std::count(accounts.calls.begin(), accounts.calls.end(), "ConvertStringSidToSidW(bob)"),
            1);
}

// Nothing is read at construction or Begin. Event1 is closed before event2 is rendered, so at most
// one event handle is held at a time.
TEST_F(GetLogonEventsTest, ReadsLazilyAndReleasesEachEventBeforeTheNextIsRead) {
  api.AddEvents({{FileTimeOf(14, 0, 0), 7001, kAlice}, {FileTimeOf(14, 1, 0), 7002, kAlice}});
  Query();
  api.calls.clear();
  LogonEventSequence events = GetLogonEvents(Query(), accounts);
  LogonEventSequence& e = events.Begin();
  EXPECT_THAT(api.calls, IsEmpty());
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(api.CountCalls("EvtClose"), 0);  // the event is held while its value is current
  ASSERT_TRUE(e.MoveNext());
  const auto closed = std::find(api.calls.begin(), api.calls.end(), "EvtClose(event1)");
  const auto next = std::find_if(api.calls.begin(), api.calls.end(), [](const std::string& c) {
    return c.starts_with("EvtRender(systemContext1, event2");
  });
  EXPECT_LT(closed, next);
  EXPECT_FALSE(e.MoveNext());
  EXPECT_EQ(api.CountCalls("EvtClose(event2)"), 1);
  e.Dispose();
}

// Seven unusable events come before one good one, and all are passed over inside the first
// advance: one EvtNext batch covers all eight, each skipped event is closed at once, and only the
// good event reaches account lookup. system[8] is the creation time in EVT_SYSTEM_PROPERTY_ID
// order.
TEST_F(GetLogonEventsTest, SkipsEventsWithoutTimeOrUserWithinTheSameAdvance) {
  const FakeEvent good = FakeEventLogApi::LogonEvent({FileTimeOf(14, 0, 0), 7001, kAlice});
  std::vector<FakeEvent> skipped(7, good);
  skipped[0].system[8] = FakeValue::Null();                       // no creation time
  skipped[1].user.resize(1);                                      // a single user value
  skipped[2].user.clear();                                        // no user value
  skipped[3].user[1] = FakeValue::Null();                         // value 1 none
  skipped[4].user[1] = FakeValue::String(u"");                    // empty text
  skipped[5].user[1] = FakeValue::NullPointer(EvtVarTypeString);  // NULL text: empty
  skipped[6].user[1] = FakeValue::NullPointer(EvtVarTypeSid);     // NULL SID: none
  api.events = skipped;
  api.events.push_back(good);
  LogonEventSequence events = GetLogonEvents(Query(), accounts);
  LogonEventSequence& e = events.Begin();
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(RowOf(*e.Current()), (Row{"14 09:00", 7001, "CONTOSO\\alice"}));
  EXPECT_EQ(api.CountCalls("EvtNext"), 1);
  EXPECT_EQ(api.CountCalls("EvtClose(event"), 7);  // the skipped ones, already released
  EXPECT_EQ(std::count(accounts.calls.begin(), accounts.calls.end(),
                       "LsaOpenPolicy(0/0/NULL, zero, 0x800)"),
            1);
  EXPECT_FALSE(e.MoveNext());
  e.Dispose();
}

// A UInt32 user value becomes the text "1001", which is first tried as a SID string and then kept
// as it is. A missing identifier gives 0, and a SID given as text resolves like a rendered SID.
TEST_F(GetLogonEventsTest, OtherValuesAndMissingIdentifier) {
  FakeEvent number = FakeEventLogApi::LogonEvent({FileTimeOf(14, 0, 0), 7001, kAlice});
  number.user[1] = FakeValue::UInt32(1001);
  FakeEvent noId = FakeEventLogApi::LogonEvent({FileTimeOf(14, 1, 0), 7001, kAlice});
  noId.system[2] = FakeValue::Null();
  FakeEvent sidAsText = FakeEventLogApi::LogonEvent({FileTimeOf(14, 2, 0), 7002, kAlice});
  sidAsText.user[1] = FakeValue::String(kAlice);
  api.events = {number, noId, sidAsText};
  LogonEventSequence events = GetLogonEvents(Query(), accounts);
  LogonEventSequence& e = events.Begin();
  EXPECT_THAT(Read(e),
              ElementsAre(Row{"14 09:00", 7001, "1001"}, Row{"14 10:00", 0, "CONTOSO\\alice"},
                          Row{"14 11:00", 7002, "CONTOSO\\alice"}));
  e.Dispose();
  EXPECT_EQ(accounts.calls[0], "ConvertStringSidToSidW(1001)");
}

// Denied policy opening is not an error: each record keeps the SID text.
TEST_F(GetLogonEventsTest, AccountLookupFailuresKeepTheIdentifierText) {
  api.AddEvents({{FileTimeOf(14, 0, 0), 7001, kAlice}, {FileTimeOf(14, 1, 0), 7002, kAlice}});
  accounts.openPolicyStatus = StatusAccessDenied;
  LogonEventSequence events = GetLogonEvents(Query(), accounts);
  LogonEventSequence& e = events.Begin();
  EXPECT_THAT(Read(e), ElementsAre(Row{"14 09:00", 7001, "S-1-5-21-1-2-3-1001"},
                                   Row{"14 10:00", 7002, "S-1-5-21-1-2-3-1001"}));
  e.Dispose();
}

// 65 events with distinct minutes; a batch asks for 64 with an infinite timeout (4294967295), so
// the first 64 records need one batch. Failing the second EvtNext with 5 closes event64, throws
// AccessDeniedError and ends the sequence: the next advance gives false without another EvtNext.
TEST_F(GetLogonEventsTest, AccessDeniedInTheMiddleFinishesTheEnumeration) {
  for (int i = 0; i < 65; ++i) api.AddEvents({{FileTimeOf(14, i / 60, i % 60), 7001, kAlice}});
  LogonEventSequence events = GetLogonEvents(Query(), accounts);
  LogonEventSequence& e = events.Begin();
  EXPECT_EQ(Read(e, 64).size(), 64u);
  api.FailNthCall(Call::EvtNext, 2, 5);  // the second batch
  api.calls.clear();
  EXPECT_THROW(e.MoveNext(), AccessDeniedError);
  // The held event went before the batch request.
  EXPECT_THAT(api.calls, ElementsAre("EvtClose(event64)",
                                     "EvtNext(query1, 64, events, 4294967295, 0, returned)"));
  EXPECT_FALSE(e.MoveNext());
  EXPECT_EQ(api.CountCalls("EvtNext"), 1);
  e.Dispose();
}

TEST_F(GetLogonEventsTest, RenderFailureReleasesTheHeldEventFirst) {
  api.AddEvents({{FileTimeOf(14, 0, 0), 7001, kAlice}, {FileTimeOf(14, 1, 0), 7002, kAlice}});
  LogonEventSequence events = GetLogonEvents(Query(), accounts);
  LogonEventSequence& e = events.Begin();
  ASSERT_TRUE(e.MoveNext());
  // Fills so far count 1 (event1 system) and 2 (event1 user), so the third is event2's system
  // values; 15007 is a log-not-found code.
  api.FailNthCall(Call::EvtRenderFill, 3, 15007);  // the second event's system values
  api.calls.clear();
  EXPECT_THROW(e.MoveNext(), LogNotFoundError);
  EXPECT_EQ(api.calls.back(), "EvtClose(event2)");
  EXPECT_FALSE(e.MoveNext());
  e.Dispose();
  EXPECT_EQ(api.CountCalls("EvtClose(event2)"), 1);
}

// With no events, one EvtNext ends the sequence; render contexts are made only when an event is to
// be rendered, and the second advance reads nothing.
TEST_F(GetLogonEventsTest, NoEventGivesFalseWithoutRenderContextsOrFurtherReads) {
  LogonEventSequence events = GetLogonEvents(Query(), accounts);
  LogonEventSequence& e = events.Begin();
  EXPECT_FALSE(e.MoveNext());
  EXPECT_FALSE(e.MoveNext());
  EXPECT_EQ(api.CountCalls("EvtNext"), 1);
  EXPECT_EQ(api.CountCalls("EvtCreateRenderContext"), 0);
  e.Dispose();
}

// Advancing before Begin gives false with no call. Dispose closes the held event once; a second
// Dispose and a later advance close nothing more.
TEST_F(GetLogonEventsTest, AdvanceGivesFalseUnlessBegunAndFinishReleasesTheHeldEvent) {
  api.AddEvents({{FileTimeOf(14, 0, 0), 7001, kAlice}, {FileTimeOf(14, 1, 0), 7002, kAlice}});
  LogonEventSequence events = GetLogonEvents(Query(), accounts);
  EXPECT_FALSE(events.MoveNext());
  EXPECT_EQ(api.calls.size(), 1u);  // only the query's opening
  LogonEventSequence& e = events.Begin();
  ASSERT_TRUE(e.MoveNext());
  e.Dispose();
  EXPECT_EQ(api.CountCalls("EvtClose(event1)"), 1);
  e.Dispose();
  EXPECT_FALSE(e.MoveNext());
  EXPECT_EQ(api.CountCalls("EvtClose(event1)"), 1);
  EXPECT_EQ(api.CountCalls("EvtClose(event2)"), 0);  // still the query's
}

// Begin gives back the object itself only if it has not started and is on its creating thread. A
// second Begin makes a separate enumerator drawing from the same stream, so first gets local 09:00
// then 11:00 and second gets 10:00.
TEST_F(GetLogonEventsTest, BeginReusesTheObjectOnlyWhenNotStartedOnItsThread) {
  api.AddEvents({{FileTimeOf(14, 0, 0), 7001, kAlice},
                 {FileTimeOf(14, 1, 0), 7002, kAlice},
                 {FileTimeOf(14, 2, 0), 7001, kAlice}});
  LogonEventSequence events = GetLogonEvents(Query(), accounts);
  LogonEventSequence& first = events.Begin();
  EXPECT_EQ(&first, &events);
  // A second begin while the first is going: a new enumerator sharing the one stream.
  LogonEventSequence& second = events.Begin();
  EXPECT_NE(&second, &events);
  ASSERT_TRUE(first.MoveNext());
  ASSERT_TRUE(second.MoveNext());
  ASSERT_TRUE(first.MoveNext());
  EXPECT_EQ(RowOf(*first.Current()).time, "14 11:00");
  EXPECT_EQ(RowOf(*second.Current()).time, "14 10:00");
  second.Dispose();
  first.Dispose();

  // Another thread never reuses it.
  LogonEventSequence* fromThread = nullptr;
  // Even after both are disposed, a Begin from another thread gets a new enumerator.
  std::thread([&] { fromThread = &events.Begin(); }).join();
  EXPECT_NE(fromThread, &events);
  fromThread->Dispose();
}

// After stopping early and disposing, Begin reuses the object and carries on from where the stream
// stopped, not from the first event.
TEST_F(GetLogonEventsTest, BeginAfterAnEarlyStopGoesOn) {
  api.AddEvents({{FileTimeOf(14, 0, 0), 7001, kAlice},
                 {FileTimeOf(14, 1, 0), 7002, kAlice},
                 {FileTimeOf(14, 2, 0), 7001, kAlice}});
  LogonEventSequence events = GetLogonEvents(Query(), accounts);
  LogonEventSequence& first = events.Begin();
  EXPECT_EQ(Read(first, 1).size(), 1u);
  first.Dispose();
  LogonEventSequence& again = events.Begin();
  EXPECT_EQ(&again, &events);
  EXPECT_THAT(Read(again), ElementsAre(Row{"14 10:00", 7002, "CONTOSO\\alice"},
                                       Row{"14 11:00", 7001, "CONTOSO\\alice"}));
  again.Dispose();
}

// Once the stream has reached its end, a reused object throws InvalidOperationError on its first
// advance and then gives false. Only the two EvtNext calls of the first pass are made: one handing
// out the event, one finding none.
TEST_F(GetLogonEventsTest, BeginAfterTheEndFailsOnItsFirstAdvance) {
  api.AddEvents({{FileTimeOf(14, 0, 0), 7001, kAlice}});
  LogonEventSequence events = GetLogonEvents(Query(), accounts);
  LogonEventSequence& first = events.Begin();
  EXPECT_EQ(Read(first).size(), 1u);
  first.Dispose();
  LogonEventSequence& again = events.Begin();
  EXPECT_EQ(&again, &events);
  EXPECT_THROW(again.MoveNext(), InvalidOperationError);
  EXPECT_FALSE(again.MoveNext());
  again.Dispose();
  EXPECT_EQ(api.CountCalls("EvtNext"), 2);
}

}  // namespace
}  // namespace zandrel
