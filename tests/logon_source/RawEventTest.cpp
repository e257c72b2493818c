/*
 * Tests RawEvent, an event handle handed out by LogonQuery whose system and user values are
 * rendered on demand through FakeEventLogApi. Rendering always asks for the size first, allocates
 * with LocalAlloc, renders into the buffer and frees it. The system values are rendered once and
 * kept, while the user values are rendered again on each request. Render contexts are created once
 * per API object and never closed. The tests also cover how rendering failures map to exceptions,
 * how system value types are checked, and how file times convert to local DateTime up to year
 * 9999.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <new>

#include "fakes/FakeEventLogApi.h"
#include "fakes/FakeLocaleApi.h"
#include "logon_source/EventLogFailureTable.h"
#include "logon_source/FileTime.h"
#include "logon_source/LogonQuery.h"
#include "logon_source/RawEvent.h"
#include "platform/runtime/Failures.h"

namespace zandrel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Call = FakeEventLogApi::Call;

// Converts a UTC date into a file time: DateTime ticks minus the ticks at the file-time origin.
uint64_t FileTimeOf(int year, int month, int day, int hour, int minute) {
  return static_cast<uint64_t>(
      DateTime::FromParts(year, month, day, hour, minute, 0, 0, DateTimeKind::Utc).Ticks() -
      FileTimeOriginTicks);
}

// Nine system values, all absent but the identifier (index 2) and the creation time (8):
// 144 bytes rendered.
FakeEvent SmallEvent(uint64_t fileTime, uint16_t id) {
  // At 16 bytes per value, the nine values account for the 144 bytes.
  FakeEvent event;
  event.system.assign(9, FakeValue::Null());
  event.system[2] = FakeValue::UInt16(id);
  event.system[8] = FakeValue::FileTime(fileTime);
  event.user = {FakeValue::UInt32(1), FakeValue::String(u"x")};
  return event;
}

class RawEventTest : public ::testing::Test {
 protected:
  // Lazily opens one query shared by the test and clears the recorded calls, so expectations start
  // at the event's first rendering.
  RawEvent First() {
    if (!query) query.emplace(LogonQuery::Open(api, locale, u"System", u"q"));
    std::optional<RawEvent> event = query->NextEvent();
    api.calls.clear();
    return std::move(event.value());
  }
  void ExpectAllReleased() {
    if (query) query->Release();
    EXPECT_THAT(api.Leaks(), IsEmpty());
    EXPECT_THAT(api.problems, IsEmpty());
  }

  FakeEventLogApi api;
  FakeLocaleApi localeApi;
  LocaleServices locale{localeApi};
  std::optional<LogonQuery> query;
};

// The second EventId read is served from the values kept by the first rendering, so it adds no
// calls.
TEST_F(RawEventTest, RendersSystemValuesOnceThroughTheSizeCall) {
  api.events = {SmallEvent(FileTimeOf(2025, 3, 14, 8, 40), 7001)};
  RawEvent event = First();
  EXPECT_EQ(event.EventId(), 7001);
  EXPECT_EQ(event.CreationTime(), DateTime::FromParts(2025, 3, 14, 8, 40, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(event.EventId(), 7001);
  EXPECT_THAT(
      api.calls,
      ElementsAre("EvtCreateRenderContext(0, NULL, 1)",
                  "EvtRender(systemContext1, event1, 0, 0, NULL)", "LocalAlloc(0, 144)",
                  "EvtRender(systemContext1, event1, 0, 144, buffer1)", "LocalFree(buffer1)"));
  event.Release();
  ExpectAllReleased();
}

// Two 16-byte values make 32 bytes, and "alice" plus its terminator adds 6 × 2 = 12, for 44.
TEST_F(RawEventTest, RendersUserValuesAnewOnEachRequest) {
  api.events = {SmallEvent(1, 7001)};
  api.events[0].user = {FakeValue::UInt32(1), FakeValue::String(u"alice")};
  RawEvent event = First();
  for (int i = 0; i < 2; ++i) {
    std::vector<EventValue> values = event.UserValues();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].ToText(), u"1");
    EXPECT_EQ(values[1].ToText(), u"alice");
  }
  // 16 bytes per value, then "alice" and its terminator at the next 8-byte boundary.
  EXPECT_THAT(api.calls,
              ElementsAre("EvtCreateRenderContext(0, NULL, 2)",
                          "EvtRender(userContext1, event1, 0, 0, NULL)", "LocalAlloc(0, 44)",
                          "EvtRender(userContext1, event1, 0, 44, buffer1)", "LocalFree(buffer1)",
                          "EvtRender(userContext1, event1, 0, 0, NULL)", "LocalAlloc(0, 44)",
                          "EvtRender(userContext1, event1, 0, 44, buffer2)", "LocalFree(buffer2)"));
  event.Release();
  ExpectAllReleased();
}

TEST_F(RawEventTest, RenderContextsAreCreatedOncePerApiAndKept) {
  api.events = {SmallEvent(1, 1), SmallEvent(2, 2)};
  query.emplace(LogonQuery::Open(api, locale, u"System", u"q"));
  for (int i = 0; i < 2; ++i) {
    std::optional<RawEvent> event = query->NextEvent();
    event->CreationTime();
    event->UserValues();
  }
  query->Release();
  LogonQuery second = LogonQuery::Open(api, locale, u"System", u"q");
  second.NextEvent()->UserValues();
  second.Release();
  // Three events over two queries still create each context only once, and neither context is
  // closed at query release.
  EXPECT_EQ(api.CountCalls("EvtCreateRenderContext(0, NULL, 1)"), 1);
  EXPECT_EQ(api.CountCalls("EvtCreateRenderContext(0, NULL, 2)"), 1);
  EXPECT_EQ(api.CountCalls("EvtClose(systemContext"), 0);
  EXPECT_EQ(api.CountCalls("EvtClose(userContext"), 0);
  ExpectAllReleased();

  // Another API has contexts of its own; the first one's are not used with it.
  FakeEventLogApi other;
  other.events = {SmallEvent(1, 1)};
  LogonQuery third = LogonQuery::Open(other, locale, u"System", u"q");
  third.NextEvent()->UserValues();
  third.Release();
  EXPECT_EQ(other.CountCalls("EvtCreateRenderContext(0, NULL, 2)"), 1);
  EXPECT_THAT(other.problems, IsEmpty());
}

TEST_F(RawEventTest, FailedRenderingLeavesTheEventAsItWasAndFreesTheBuffer) {
  struct Case {
    Call call;
    uint32_t error;
    std::vector<std::string> calls;
  };
  // Each case fails one step of the first rendering. The expected calls show that a buffer is
  // freed only when it was allocated, and that a failed LocalAlloc raises std::bad_alloc instead
  // of an event-log failure.
  const Case cases[] = {
      {Call::EvtCreateRenderContext, 5, {"EvtCreateRenderContext(0, NULL, 1)"}},
      {Call::EvtRenderSize,
       13,
       {"EvtCreateRenderContext(0, NULL, 1)", "EvtRender(systemContext1, event1, 0, 0, NULL)"}},
      {Call::EvtRenderFill,
       15007,
       {"EvtCreateRenderContext(0, NULL, 1)", "EvtRender(systemContext1, event1, 0, 0, NULL)",
        "LocalAlloc(0, 144)", "EvtRender(systemContext1, event1, 0, 144, buffer1)",
        "LocalFree(buffer1)"}},
      {Call::LocalAlloc,
       8,
       {"EvtCreateRenderContext(0, NULL, 1)", "EvtRender(systemContext1, event1, 0, 0, NULL)",
        "LocalAlloc(0, 144)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calls.back());
    FakeEventLogApi fresh;
    fresh.events = {SmallEvent(FileTimeOf(2025, 3, 14, 8, 40), 7001)};
    LogonQuery q = LogonQuery::Open(fresh, locale, u"System", u"q");
    std::optional<RawEvent> event = q.NextEvent();
    fresh.calls.clear();
    fresh.FailNthCall(c.call, 1, c.error);  // the event's first rendering
    if (c.call == Call::LocalAlloc) {
      EXPECT_THROW(event->CreationTime(), std::bad_alloc);
    } else {
      try {
        event->CreationTime();
        ADD_FAILURE() << "no failure";
      } catch (const EventLogFailure& failure) {
        EXPECT_EQ(failure.Code(), c.error);
        EXPECT_EQ(failure.GetKind(), EventLogFailureKind(c.error));
        // The message names the API call that failed; both render calls report as EvtRender.
        EXPECT_EQ(std::string(failure.what()),
                  (c.call == Call::EvtCreateRenderContext ? "EvtCreateRenderContext failed"
                                                          : "EvtRender failed") +
                      std::string(" (Windows error ") + std::to_string(c.error) + ")");
      }
    }
    EXPECT_EQ(fresh.calls, c.calls);
    // The next request renders again (a failed context creation is retried) and succeeds.
    EXPECT_EQ(event->EventId(), 7001);
    // A context whose creation failed was not kept, so it is created again.
    EXPECT_EQ(fresh.CountCalls("EvtCreateRenderContext"),
              c.call == Call::EvtCreateRenderContext ? 2 : 1);
    event->Release();
    q.Release();
    EXPECT_THAT(fresh.Leaks(), IsEmpty());
    EXPECT_THAT(fresh.problems, IsEmpty());
  }
}

TEST_F(RawEventTest, UserValueFailuresFreeTheBuffer) {
  api.events = {SmallEvent(1, 7001)};
  RawEvent event = First();
  // The user values are rendered on each request, so changing the fake's event changes what the
  // next request sees.
  api.events[0].user = {FakeValue::InPlace(EvtVarTypeAnsiString, 0)};
  // An ANSI string value with a zero size is rejected as invalid data.
  EXPECT_THROW(event.UserValues(), InvalidDataError);
  api.events[0].user = {FakeValue::SidBytes({2, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0})};
  EXPECT_THROW(event.UserValues(), OutOfRangeError);
  api.FailNthCall(Call::EvtRenderFill, 3, 5);  // the third rendering
  EXPECT_THROW(event.UserValues(), AccessDeniedError);
  // Each of the three failed requests allocated once and freed once.
  EXPECT_EQ(api.CountCalls("LocalAlloc"), 3);
  EXPECT_EQ(api.CountCalls("LocalFree"), 3);
  event.Release();
  ExpectAllReleased();
}

TEST_F(RawEventTest, SystemValuesMustBeAbsentOrOfTheirIndexType) {
  const FakeEvent full = FakeEventLogApi::LogonEvent({FileTimeOf(2025, 1, 2, 3, 4), 7002, u"u"});
  ASSERT_EQ(full.system.size(), 18u);
  for (size_t index = 0; index < 18; ++index) {
    SCOPED_TRACE(index);
    FakeEventLogApi fresh;
    // Three variants per index: a wrong type, the right type marked as an array, and an absent
    // value.
    FakeEvent wrong = full;
    // No system value is a signed byte.
    wrong.system[index] = FakeValue::InPlace(EvtVarTypeSByte, 1);
    FakeEvent array = full;
    array.system[index].type |= EvtVarTypeArray;
    FakeEvent absent = full;
    absent.system[index] = FakeValue::Null();
    fresh.events = {wrong, array, absent};
    LogonQuery q = LogonQuery::Open(fresh, locale, u"System", u"q");
    // A bad value at any index fails every system read, even one that asks for a different index.
    EXPECT_THROW(q.NextEvent()->CreationTime(), InvalidDataError);
    EXPECT_THROW(q.NextEvent()->EventId(), InvalidDataError);
    std::optional<RawEvent> event = q.NextEvent();
    // An absent value only empties the member read from its own index: 8 for the time, 2 for the
    // id.
    EXPECT_EQ(event->CreationTime().has_value(), index != 8);
    EXPECT_EQ(event->EventId().has_value(), index != 2);
    event->Release();
    q.Release();
    EXPECT_THAT(fresh.Leaks(), IsEmpty());
  }
}

TEST_F(RawEventTest, ValuesBeyondTheKnownOnesAreIgnoredAndMissingOnesAbsent) {
  FakeEvent longer = FakeEventLogApi::LogonEvent({FileTimeOf(2025, 1, 2, 3, 4), 7002, u"u"});
  // A value beyond the 18 known ones is ignored even though its type is never valid.
  longer.system.push_back(FakeValue::InPlace(EvtVarTypeSByte, 1));
  FakeEvent shorter = longer;
  // With only three values, index 2 (the id) remains but index 8 (the time) is missing, so the
  // time is absent.
  shorter.system.resize(3);
  api.events = {longer, shorter};
  query.emplace(LogonQuery::Open(api, locale, u"System", u"q"));
  std::optional<RawEvent> event = query->NextEvent();
  EXPECT_EQ(event->CreationTime(), DateTime::FromParts(2025, 1, 2, 3, 4, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(event->EventId(), 7002);
  event = query->NextEvent();
  EXPECT_EQ(event->CreationTime(), std::nullopt);
  EXPECT_EQ(event->EventId(), 7002);
  event->Release();
  ExpectAllReleased();
}

TEST_F(RawEventTest, CreationTimeIsTheFileTimeInLocalTimeUpToYear9999) {
  // The locale reports +9 hours, given in minutes.
  localeApi.offsetAt = FakeLocaleApi::FixedOffset(9 * 60);
  api.events = {SmallEvent(FileTimeOf(2025, 3, 14, 8, 40), 1), SmallEvent(0, 2),
                SmallEvent(MaxFileTime - 9 * 36'000'000'000ull, 3), SmallEvent(MaxFileTime + 1, 4)};
  query.emplace(LogonQuery::Open(api, locale, u"System", u"q"));

  std::optional<DateTime> time = query->NextEvent()->CreationTime();
  ASSERT_TRUE(time.has_value());
  EXPECT_EQ(time->Kind(), DateTimeKind::Local);
  EXPECT_EQ(time->UtcOffsetTicks(), 9 * DateTime::TicksPerHour);
  EXPECT_EQ(*time, DateTime::FromParts(2025, 3, 14, 17, 40, 0, 0, DateTimeKind::Local));

  EXPECT_EQ(query->NextEvent()->CreationTime(),
            DateTime::FromParts(1601, 1, 1, 9, 0, 0, 0, DateTimeKind::Local));
  EXPECT_EQ(query->NextEvent()->CreationTime(), DateTime(DateTime::MaxTicks, DateTimeKind::Local));
  EXPECT_THROW(query->NextEvent()->CreationTime(), OutOfRangeError);
  ExpectAllReleased();
}

TEST_F(RawEventTest, TheLastFileTimeIsTheLastTickOfYear9999) {
  api.events = {SmallEvent(MaxFileTime, 1)};
  EXPECT_EQ(First().CreationTime()->Ticks(), DateTime::MaxTicks);
  ExpectAllReleased();
}

}  // namespace
}  // namespace zandrel
