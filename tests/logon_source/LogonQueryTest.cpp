/*
 * Exercises LogonQuery against FakeEventLogApi, which records each call as text and reports leaked
 * handles and misuse. A query is opened with EvtQuery, hands out events one at a time from batches
 * fetched with EvtNext, and on Release or destruction closes whatever it still holds. The tests
 * check the exact call sequence, how failures map to exception kinds, and that each handle is
 * closed exactly once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/FakeEventLogApi.h"
#include "fakes/FakeLocaleApi.h"
#include "logon_source/LogonQuery.h"
#include "platform/runtime/Failures.h"

namespace zandrel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Base creation time; AddEvents adds i to it so each event's time differs.
constexpr uint64_t kFileTime = 133'500'000'000'000'000;
// Argument text of every EvtNext call the fake records; the cases below show each request asks for
// up to 64 events.
const std::string kNext = "(query1, 64, events, 4294967295, 0, returned)";

class LogonQueryTest : public ::testing::Test {
 protected:
  // Event i gets id i, so an id read back equals its position in the log order.
  void AddEvents(int n) {
    for (int i = 1; i <= n; ++i) {
      api.AddEvents({{kFileTime + i, static_cast<uint16_t>(i), u"S-1-5-18"}});
    }
  }
  LogonQuery Open() { return LogonQuery::Open(api, locale, u"System", u"<QueryList/>"); }
  // Checked last because Leaks and problems only cover handles obtained so far.
  void ExpectAllReleased() {
    EXPECT_THAT(api.Leaks(), IsEmpty());
    EXPECT_THAT(api.problems, IsEmpty());
  }

  FakeEventLogApi api;
  FakeLocaleApi localeApi;
  LocaleServices locale{localeApi};
};

TEST_F(LogonQueryTest, OpensTheChannelOnTheLocalComputerOldestFirst) {
  LogonQuery query = Open();
  // Opening issues exactly one call: no events are fetched until NextEvent asks.
  EXPECT_THAT(api.calls, ElementsAre("EvtQuery(NULL, System, <QueryList/>, 1)"));
  query.Release();
  EXPECT_EQ(api.calls.back(), "EvtClose(query1)");
  ExpectAllReleased();
}

TEST_F(LogonQueryTest, OpenFailsWithTheKindOfTheLastError) {
  // The first EvtQuery fails with code 5, which must surface as AccessDeniedError, and the second
  // with 15007 as LogNotFoundError.
  api.FailNthCall(FakeEventLogApi::Call::EvtQuery, 1, 5);
  EXPECT_THROW(Open(), AccessDeniedError);
  api.FailNthCall(FakeEventLogApi::Call::EvtQuery, 2, 15007);
  EXPECT_THROW(Open(), LogNotFoundError);
  // A query stub that fails without saying why.
  api.FailNthCall(FakeEventLogApi::Call::EvtQuery, 3, 0);
  // With error 0 the failure kind falls back to Generic, and the message still quotes the code.
  try {
    Open();
    ADD_FAILURE() << "no failure";
  } catch (const EventLogFailure& failure) {
    EXPECT_EQ(failure.GetKind(), EventLogFailure::Kind::Generic);
    EXPECT_STREQ(failure.what(), "EvtQuery failed (Windows error 0)");
  }
  // A query that never opened has nothing to close.
  EXPECT_EQ(api.CountCalls("EvtClose"), 0);
  ExpectAllReleased();
}

TEST_F(LogonQueryTest, HandsOutEveryEventInOrderAcrossBatchBoundaries) {
  struct Case {
    int events;
    int batchRequests;
  };
  // Batch requests include the final empty one. For example, 65 events take 64 + 1 + an empty
  // answer, so 3 requests, while 0 events take only the empty one.
  for (const Case c : {Case{0, 1}, Case{1, 2}, Case{64, 2}, Case{65, 3}, Case{128, 3}}) {
    SCOPED_TRACE(c.events);
    // Each case gets its own fake so call counts start from zero; api only builds the events.
    FakeEventLogApi fresh;
    api.events.clear();
    AddEvents(c.events);
    fresh.events = api.events;
    LogonQuery query = LogonQuery::Open(fresh, locale, u"System", u"<QueryList/>");
    for (int i = 1; i <= c.events; ++i) {
      std::optional<RawEvent> event = query.NextEvent();
      ASSERT_TRUE(event.has_value());
      EXPECT_EQ(event->EventId(), i);
    }
    EXPECT_FALSE(query.NextEvent().has_value());
    // Every request must carry the same arguments, so the filtered count equals the total count.
    EXPECT_EQ(fresh.CountCalls("EvtNext" + kNext), c.batchRequests);
    EXPECT_EQ(fresh.CountCalls("EvtNext"), c.batchRequests);
    // Not read past its end.
    EXPECT_THROW(query.NextEvent(), InvalidOperationError);
    EXPECT_THROW(query.NextEvent(), InvalidOperationError);
    // Reading past the end must not call EvtNext again.
    EXPECT_EQ(fresh.CountCalls("EvtNext"), c.batchRequests);
    query.Release();
    EXPECT_THAT(fresh.Leaks(), IsEmpty());
    EXPECT_THAT(fresh.problems, IsEmpty());
  }
}

TEST_F(LogonQueryTest, NoEventCreatesNoRenderContext) {
  LogonQuery query = Open();
  EXPECT_FALSE(query.NextEvent().has_value());
  // No event is handed out, so no render context is created.
  EXPECT_THAT(api.calls, ElementsAre("EvtQuery(NULL, System, <QueryList/>, 1)", "EvtNext" + kNext));
}

TEST_F(LogonQueryTest, FailedBatchRequestKeepsItsPlace) {
  AddEvents(100);
  LogonQuery query = Open();
  for (int i = 1; i <= 64; ++i) ASSERT_TRUE(query.NextEvent().has_value());
  // The first 64 events used request 1, so the failure lands on the next batch request.
  api.FailNthCall(FakeEventLogApi::Call::EvtNext, 2, 5);
  try {
    query.NextEvent();
    ADD_FAILURE() << "no failure";
  } catch (const AccessDeniedError& failure) {
    EXPECT_STREQ(failure.what(), "EvtNext failed (Windows error 5)");
  }
  api.FailNthCall(FakeEventLogApi::Call::EvtNext, 3, 1818);
  // Code 1818 has no dedicated kind here, so only the base EventLogFailure is expected.
  EXPECT_THROW(query.NextEvent(), EventLogFailure);
  // The failed requests handed out nothing (whatever they wrote as the count): the next
  // request goes on with event 65.
  for (int i = 65; i <= 100; ++i) {
    std::optional<RawEvent> event = query.NextEvent();
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->EventId(), i);
  }
  EXPECT_FALSE(query.NextEvent().has_value());
  // One good request, two failed, one with events 65–100, and one empty: 5 in all.
  EXPECT_EQ(api.CountCalls("EvtNext"), 5);
  query.Release();
  ExpectAllReleased();
}

TEST_F(LogonQueryTest, ReleaseClosesTheUnhandedBatchInOrderThenTheQueryOnce) {
  AddEvents(70);
  {
    LogonQuery query = Open();
    // Events 1–3 are released by the caller; Release must close only the rest of the first batch,
    // events 4–64, then the query.
    for (int i = 0; i < 3; ++i) query.NextEvent()->Release();
    api.calls.clear();
    query.Release();
    std::vector<std::string> expected;
    for (int i = 4; i <= 64; ++i) expected.push_back("EvtClose(event" + std::to_string(i) + ")");
    expected.push_back("EvtClose(query1)");
    EXPECT_EQ(api.calls, expected);
    // A second Release must add no calls.
    query.Release();
    EXPECT_EQ(api.calls.size(), expected.size());
  }  // the destructor releases nothing more
  EXPECT_EQ(api.CountCalls("EvtClose(query1)"), 1);
  ExpectAllReleased();
}

TEST_F(LogonQueryTest, DestructionReleasesAnUnreleasedQuery) {
  AddEvents(2);
  {
    LogonQuery query = Open();
    query.NextEvent();
  }
  // Event 1 was handed out and dropped; event 2 was still held by the query when it was destroyed.
  EXPECT_THAT(api.calls, ElementsAre("EvtQuery(NULL, System, <QueryList/>, 1)", "EvtNext" + kNext,
                                     "EvtClose(event1)", "EvtClose(event2)", "EvtClose(query1)"));
  ExpectAllReleased();
}

TEST_F(LogonQueryTest, EventClosesItsHandleOnce) {
  AddEvents(1);
  LogonQuery query = Open();
  {
    std::optional<RawEvent> event = query.NextEvent();
    event->Release();
    event->Release();
    // A released event refuses further reads rather than touching the closed handle.
    EXPECT_THROW(event->UserValues(), InvalidOperationError);
    // Moving a released event and destroying both copies must not close event1 again.
    RawEvent moved = std::move(*event);
  }
  EXPECT_EQ(api.CountCalls("EvtClose(event1)"), 1);
  query.Release();
  ExpectAllReleased();
}

}  // namespace
}  // namespace zandrel
