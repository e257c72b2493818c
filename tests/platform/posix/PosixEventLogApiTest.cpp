/*
 * Tests PosixEventLogApi, which serves the Windows event-log calls EvtQuery, EvtNext,
 * EvtCreateRenderContext, EvtRender and EvtClose from an XML file in the directory named by
 * ZANDREL_EVENTLOG_DIR, System.xml for the System channel. The fixture writes a log into a
 * temporary directory and opens it as a channel query. It then takes events in batches with
 * EvtNext and renders each one through a render context. The render goes into a caller buffer
 * whose size comes from a first call that reports the bytes needed. The tests check the rendered
 * values and their variant types, the Windows error codes that failures leave, and how the handles
 * of queries, events and contexts are kept apart and closed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/WindowsError.h"
#include "platform/posix/PosixEventLogApi.h"
#include "platform/posix/TempEventLogDirectory.h"
#include "platform/runtime/Utf.h"

namespace zandrel {
namespace {

using posix_test::EventXml;
using posix_test::RawExport;
using posix_test::SavedLog;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const std::string Winlogon = "Microsoft-Windows-Winlogon";

// An event with every System child, as Windows writes a Winlogon logon notification.
const std::string FullEvent =
    R"(<Event xmlns="http://schemas.microsoft.com/win/2004/08/events/event">
  <System>
    <Provider Name="Microsoft-Windows-Winlogon" Guid="{dbe9b383-7cf3-4331-91cc-a3cb16a3b538}" />
    <EventID Qualifiers="16384">7001</EventID>
    <Version>2</Version>
    <Level>4</Level>
    <Task>1101</Task>
    <Opcode>0</Opcode>
    <Keywords>0xa000000000000000</Keywords>
    <TimeCreated SystemTime="2026-11-24T08:02:11.532704400Z" />
    <EventRecordID>18446744073709551615</EventRecordID>
    <Correlation ActivityID="{01234567-89AB-CDEF-0123-456789abcdef}" />
    <Execution ProcessID="4294967295" ThreadID="1288" />
    <Channel>System</Channel>
    <Computer>DESK-07</Computer>
    <Security UserID="S-1-5-18" />
  </System>
  <EventData>
    <Data Name="TSId">1</Data>
    <Data Name="UserSid">S-1-5-21-7-8-9-1001</Data>
    <Data Name="Empty" />
    <Data>s-1-5-18</Data>
    <Data>S-1-5-</Data>
    <Data>&lt;DESK-07&gt;</Data>
  </EventData>
</Event>)";

// A render into a buffer of exactly the size the size call reports.
struct Rendered {
  // Held as 64-bit words so the EvtVariant array at the start is 8-byte aligned; the strings,
  // GUIDs and SIDs that the render writes follow it in the same words.
  std::vector<uint64_t> storage;
  uint32_t count = 0;
  // Views the start of storage as the variant array; an index is meaningful only below count.
  const EvtVariant* Values() const { return reinterpret_cast<const EvtVariant*>(storage.data()); }
  const EvtVariant& operator[](size_t i) const { return Values()[i]; }
  const uint8_t* Begin() const { return reinterpret_cast<const uint8_t*>(storage.data()); }
};

// Copies size bytes from a rendered pointer so they can be compared as a vector.
std::vector<uint8_t> Bytes(const uint8_t* data, size_t size) {
  return {data, data + size};
}

class PosixEventLogApiTest : public ::testing::Test {
 protected:
  // Opens the System channel with no session; a null query and EvtQueryChannelPath are what most
  // tests need.
  EvtHandle Open(const char16_t* query = nullptr, uint32_t flags = EvtQueryChannelPath) {
    return api_.EvtQuery(nullptr, u"System", query, flags);
  }

  // The single event of a log holding only it.
  EvtHandle OnlyEvent(const std::string& event) {
    // Rewrites the log, opens it into query_, which is kept so tests can misuse or close it, and
    // takes the first event; an expectation fails if none comes.
    directory_.Write("System.xml", event);
    query_ = Open();
    EvtHandle handle = nullptr;
    uint32_t returned = 0;
    EXPECT_TRUE(api_.EvtNext(query_, 1, &handle, Infinite, 0, &returned));
    return handle;
  }

  // Uses the two-call pattern: a size call with no buffer, which fails with InsufficientBuffer and
  // reports the bytes needed, then a call into exactly that many bytes. For example, a used of 20
  // gives (20 + 7) / 8 = 3 words. If the size call already succeeds, as with no values and used 0,
  // storage stays empty and there is no second call.
  Rendered Render(uint32_t contextFlags, EvtHandle event) {
    EvtHandle context = api_.EvtCreateRenderContext(0, nullptr, contextFlags);
    Rendered rendered;
    uint32_t used = 0;
    // Cleared so the error checked below can only have come from this render.
    api_.SetLastError(0);
    bool sized =
        api_.EvtRender(context, event, EvtRenderEventValues, 0, nullptr, &used, &rendered.count);
    rendered.storage.resize((used + 7) / 8);
    if (!sized) {
      EXPECT_EQ(api_.GetLastError(), WindowsError::InsufficientBuffer);
      uint32_t again = 0;
      EXPECT_TRUE(api_.EvtRender(context, event, EvtRenderEventValues, used,
                                 rendered.storage.data(), &again, &rendered.count));
      // The filled render must need exactly the size that was first reported.
      EXPECT_EQ(again, used);
    }
    api_.EvtClose(context);
    return rendered;
  }

  posix_test::TempEventLogDirectory directory_;
  PosixEventLogApi api_;
  // The query that OnlyEvent opened, left open for tests that close or misuse it.
  EvtHandle query_ = nullptr;
};

TEST_F(PosixEventLogApiTest, ReadsRawExportsAndSavedLogsAlike) {
  std::vector<std::string> events = {EventXml(31, Winlogon, 7001, "2026-11-24T08:00:00Z"),
                                     EventXml(32, Winlogon, 7002, "2026-11-24T09:00:00Z"),
                                     EventXml(33, "EventLog", 6006, "2026-11-24T10:00:00Z")};
  // The saved log again, as UTF-16 in the host byte order behind a byte-order mark, turned into
  // raw bytes below.
  std::u16string saved16 = u"\uFEFF" + Utf8ToUtf16(SavedLog(events));
  // Four layouts of the same three events: a raw export, a saved log, a raw export wrapped in an
  // Events element after a comment, and the UTF-16 saved log.
  const std::string logs[] = {
      RawExport(events),
      SavedLog(events),
      "<!-- exported --><Events>\n" + RawExport(events) + "</Events>\n",
      std::string(reinterpret_cast<const char*>(saved16.data()), saved16.size() * 2),
  };
  for (const std::string& log : logs) {
    directory_.Write("System.xml", log);
    EvtHandle query = Open();
    ASSERT_NE(query, nullptr);
    EvtHandle handles[8];
    uint32_t returned = 0;
    ASSERT_TRUE(api_.EvtNext(query, 8, handles, Infinite, 0, &returned));
    std::vector<uint64_t> records;
    for (uint32_t i = 0; i < returned; ++i) {
      // Value 9 of a system render is the event record ID, which tells the events apart.
      records.push_back(Render(EvtRenderContextSystem, handles[i])[9].uint64Val);
    }
    EXPECT_THAT(records, ElementsAre(31, 32, 33));
  }
  // Logs with no events still open; the first EvtNext then reports NoMoreItems and resets returned
  // from 1 to 0.
  for (const std::string log :
       {"", "\r\n", "<Events/>", "<?xml version='1.0'?><Events></Events>"}) {
    directory_.Write("System.xml", log);
    EvtHandle query = Open();
    ASSERT_NE(query, nullptr) << log;
    EvtHandle handle;
    uint32_t returned = 1;
    EXPECT_FALSE(api_.EvtNext(query, 1, &handle, Infinite, 0, &returned));
    EXPECT_EQ(api_.GetLastError(), WindowsError::NoMoreItems);
    EXPECT_EQ(returned, 0u);
  }
}

TEST_F(PosixEventLogApiTest, QueryFailsWithTheErrorOfTheLogFile) {
  const std::string valid = EventXml(1, Winlogon, 7001, "2026-11-24T08:00:00Z");
  struct Case {
    const char* name;
    std::function<void()> prepare;
    uint32_t error;
  };
  const Case cases[] = {
      {"variable unset", [] { unsetenv("ZANDREL_EVENTLOG_DIR"); },
       WindowsError::EvtChannelNotFound},
      {"variable empty", [] { setenv("ZANDREL_EVENTLOG_DIR", "", 1); },
       WindowsError::EvtChannelNotFound},
      {"no directory",
       [&] { setenv("ZANDREL_EVENTLOG_DIR", (directory_.Path() / "none").c_str(), 1); },
       WindowsError::EvtChannelNotFound},
      {"no file", [] {}, WindowsError::EvtChannelNotFound},
      {"directory in place of the file",
       [&] { std::filesystem::create_directory(directory_.Path() / "System.xml"); },
       WindowsError::AccessDenied},
      {"not XML", [&] { directory_.Write("System.xml", "Log Name: System\r\n"); },
       WindowsError::InvalidData},
      {"malformed XML", [&] { directory_.Write("System.xml", valid + "<Event"); },
       WindowsError::InvalidData},
      {"other XML", [&] { directory_.Write("System.xml", "<html><body/></html>"); },
       WindowsError::InvalidData},
      {"event outside the namespace",
       [&] { directory_.Write("System.xml", "<Event><System/></Event>"); },
       WindowsError::InvalidData},
      {"event without System",
       [&] {
         // The namespace is right, but the System element is missing.
         directory_.Write("System.xml",
                          "<Event xmlns='http://schemas.microsoft.com/win/2004/08/events/"
                          "event'><EventData/></Event>");
       },
       WindowsError::InvalidData},
      {"two roots, one no event",
       [&] { directory_.Write("System.xml", valid + "<Events>" + valid + "</Events>"); },
       WindowsError::InvalidData},
      {"text between events", [&] { directory_.Write("System.xml", valid + "x" + valid); },
       WindowsError::InvalidData},
      {"event ID out of range",
       [&] {
         // 70001 does not fit the 16-bit event ID that a system render reports.
         directory_.Write("System.xml", EventXml(1, Winlogon, 70001, "2026-11-24T08:00:00Z"));
       },
       WindowsError::InvalidData},
      {"impossible time",
       [&] { directory_.Write("System.xml", EventXml(1, Winlogon, 7001, "2026-11-31T08:00:00Z")); },
       WindowsError::InvalidData},
      {"time without zone",
       [&] { directory_.Write("System.xml", EventXml(1, Winlogon, 7001, "2026-11-24T08:00:00")); },
       WindowsError::InvalidData},
      {"time before 1601",
       [&] { directory_.Write("System.xml", EventXml(1, Winlogon, 7001, "1600-12-31T23:59:59Z")); },
       WindowsError::InvalidData},
  };
  // The log is read as it is asked for: a fault in the first event fails the query, a later
  // one the batch that reaches it, after the events before it were handed out.
  const std::set<std::string> late = {"malformed XML", "two roots, one no event",
                                      "text between events"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no System.xml and the variable pointing at the fixture directory, then
    // breaks one thing.
    std::filesystem::remove_all(directory_.Path() / "System.xml");
    setenv("ZANDREL_EVENTLOG_DIR", directory_.Path().c_str(), 1);
    c.prepare();
    api_.SetLastError(0);
    EvtHandle query = Open(u"*");
    // In a late case the first event is valid, so the query opens, one event comes out, and the
    // second EvtNext fails with the case's error.
    bool isLate = late.count(c.name) != 0;
    EXPECT_EQ(query != nullptr, isLate);
    if (query != nullptr) {
      EvtHandle handle = nullptr;
      uint32_t returned = 0;
      EXPECT_TRUE(api_.EvtNext(query, 1, &handle, Infinite, 0, &returned));
      EXPECT_EQ(returned, 1u);
      api_.EvtClose(handle);
      api_.SetLastError(0);
      EXPECT_FALSE(api_.EvtNext(query, 1, &handle, Infinite, 0, &returned));
      EXPECT_EQ(returned, 0u);
    }
    // In an early case this is the error that EvtQuery left, because nothing runs after it.
    EXPECT_EQ(api_.GetLastError(), c.error);
  }
}

TEST_F(PosixEventLogApiTest, FileWithoutReadPermissionIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file; a directory stands in for this case";
  directory_.Write("System.xml", "");
  // Mode 0 clears every permission bit, so an open by any user other than root fails.
  chmod((directory_.Path() / "System.xml").c_str(), 0);
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(api_.GetLastError(), WindowsError::AccessDenied);
}

TEST_F(PosixEventLogApiTest, RefusesWhatItDoesNotServe) {
  directory_.Write("System.xml", "");
  int session = 0;
  // A session pointer is refused, whatever it points at.
  EXPECT_EQ(api_.EvtQuery(&session, u"System", nullptr, EvtQueryChannelPath), nullptr);
  EXPECT_EQ(api_.GetLastError(), WindowsError::InvalidParameter);
  EXPECT_EQ(api_.EvtQuery(nullptr, nullptr, u"*", EvtQueryChannelPath), nullptr);
  EXPECT_EQ(api_.GetLastError(), WindowsError::InvalidParameter);
  // Every flag combination here is refused: none, a file path, both kinds of path, and the channel
  // path with extra bits.
  for (uint32_t flags :
       {0u, EvtQueryFilePath, EvtQueryChannelPath | EvtQueryFilePath,
        EvtQueryChannelPath | 0x100 | EvtQueryReverseDirection, EvtQueryChannelPath | 0x4}) {
    api_.SetLastError(0);
    EXPECT_EQ(Open(nullptr, flags), nullptr) << flags;
    EXPECT_EQ(api_.GetLastError(), WindowsError::InvalidParameter) << flags;
  }
  // An empty name, and names that could lead out of the log directory, are reported as channels
  // not found instead of being opened.
  for (const char16_t* channel : {u"../System", u"", u".."}) {
    EXPECT_EQ(api_.EvtQuery(nullptr, channel, nullptr, EvtQueryChannelPath), nullptr);
    EXPECT_EQ(api_.GetLastError(), WindowsError::EvtChannelNotFound);
  }
  const char16_t* path = u"Event/EventID";
  // A render context that names value paths is refused, and so is one with flags 3.
  EXPECT_EQ(api_.EvtCreateRenderContext(1, &path, 0), nullptr);
  EXPECT_EQ(api_.GetLastError(), WindowsError::InvalidParameter);
  EXPECT_EQ(api_.EvtCreateRenderContext(0, nullptr, 3), nullptr);
  EXPECT_EQ(api_.GetLastError(), WindowsError::InvalidParameter);
}

TEST_F(PosixEventLogApiTest, HandsOutEventsInBatchesUntilNoneRemain) {
  std::vector<std::string> events;
  for (unsigned i = 1; i <= 5; ++i)
    events.push_back(EventXml(i, Winlogon, 7001, "2026-11-24T08:00:00Z"));
  directory_.Write("System.xml", RawExport(events));
  EvtHandle query = Open();
  std::vector<EvtHandle> all;
  std::vector<uint32_t> batches;
  EvtHandle batch[2] = {nullptr, nullptr};
  uint32_t returned = 0;
  // The query keeps its place: five events taken two at a time come out as 2, 2 and 1, and the
  // call after the last one fails.
  while (api_.EvtNext(query, 2, batch, Infinite, 0, &returned)) {
    batches.push_back(returned);
    all.insert(all.end(), batch, batch + returned);
  }
  EXPECT_EQ(api_.GetLastError(), WindowsError::NoMoreItems);
  EXPECT_EQ(returned, 0u);
  EXPECT_THAT(batches, ElementsAre(2, 2, 1));
  // Once drained, the query stays at its end.
  EXPECT_FALSE(api_.EvtNext(query, 2, batch, Infinite, 0, &returned));
  EXPECT_EQ(api_.GetLastError(), WindowsError::NoMoreItems);

  std::vector<uint64_t> records;
  for (EvtHandle event : all) records.push_back(Render(EvtRenderContextSystem, event)[9].uint64Val);
  EXPECT_THAT(records, ElementsAre(1, 2, 3, 4, 5));

  // A batch size of 0 and nonzero flags are both refused.
  EXPECT_FALSE(api_.EvtNext(query, 0, batch, Infinite, 0, &returned));
  EXPECT_EQ(api_.GetLastError(), WindowsError::InvalidParameter);
  EXPECT_FALSE(api_.EvtNext(query, 2, batch, Infinite, 1, &returned));
  EXPECT_EQ(api_.GetLastError(), WindowsError::InvalidParameter);
}

TEST_F(PosixEventLogApiTest, MisusedHandlesFailWithInvalidHandle) {
  EvtHandle event = OnlyEvent(EventXml(1, Winlogon, 7001, "2026-11-24T08:00:00Z"));
  // A user context; a user render of an EventXml event holds no values.
  EvtHandle context = api_.EvtCreateRenderContext(0, nullptr, EvtRenderContextUser);
  ASSERT_NE(context, nullptr);
  EvtHandle batch[1];
  uint32_t returned = 0, used = 0, count = 0;
  int stranger = 0;

  // Each kind where another is expected, and a pointer that is no handle.
  for (EvtHandle wrong : {event, context, static_cast<EvtHandle>(&stranger), EvtHandle{}}) {
    EXPECT_FALSE(api_.EvtNext(wrong, 1, batch, Infinite, 0, &returned));
    EXPECT_EQ(api_.GetLastError(), WindowsError::InvalidHandle);
  }
  for (EvtHandle wrong : {query_, event, EvtHandle{}}) {
    EXPECT_FALSE(api_.EvtRender(wrong, event, EvtRenderEventValues, 0, nullptr, &used, &count));
    EXPECT_EQ(api_.GetLastError(), WindowsError::InvalidHandle);
  }
  for (EvtHandle wrong : {query_, context, EvtHandle{}}) {
    EXPECT_FALSE(api_.EvtRender(context, wrong, EvtRenderEventValues, 0, nullptr, &used, &count));
    EXPECT_EQ(api_.GetLastError(), WindowsError::InvalidHandle);
  }
  // Render flag value 1 is refused even with valid handles.
  EXPECT_FALSE(api_.EvtRender(context, event, 1, 0, nullptr, &used, &count));
  EXPECT_EQ(api_.GetLastError(), WindowsError::InvalidParameter);

  // An event outlives its query; a closed handle is gone.
  EXPECT_TRUE(api_.EvtClose(query_));
  EXPECT_FALSE(api_.EvtNext(query_, 1, batch, Infinite, 0, &returned));
  EXPECT_EQ(api_.GetLastError(), WindowsError::InvalidHandle);
  // The event still renders after its query is closed; a count of 0 matches the user render of
  // such an event in RendersWhatIsAbsentAsNull.
  EXPECT_EQ(Render(EvtRenderContextUser, event).count, 0u);
  EXPECT_TRUE(api_.EvtClose(event));
  EXPECT_TRUE(api_.EvtClose(context));
  // A second close, a null handle and a foreign pointer all fail.
  for (EvtHandle closed :
       {query_, event, context, EvtHandle{}, static_cast<EvtHandle>(&stranger)}) {
    EXPECT_FALSE(api_.EvtClose(closed));
    EXPECT_EQ(api_.GetLastError(), WindowsError::InvalidHandle);
  }
}

TEST_F(PosixEventLogApiTest, RendersSystemValuesWithTheirWindowsTypes) {
  EvtHandle event = OnlyEvent(FullEvent);
  EvtHandle context = api_.EvtCreateRenderContext(0, nullptr, EvtRenderContextSystem);

  // The size call and a buffer one byte short both report the size needed.
  uint32_t used = 0, count = 0;
  EXPECT_FALSE(api_.EvtRender(context, event, EvtRenderEventValues, 0, nullptr, &used, &count));
  EXPECT_EQ(api_.GetLastError(), WindowsError::InsufficientBuffer);
  // The size call already gives the count of 18 values.
  EXPECT_EQ(count, 18u);
  // One word more than needed, so in the next call only the stated size of used - 1 is short.
  std::vector<uint64_t> storage(used / 8 + 1);
  uint32_t again = 0;
  EXPECT_FALSE(api_.EvtRender(context, event, EvtRenderEventValues, used - 1, storage.data(),
                              &again, &count));
  EXPECT_EQ(api_.GetLastError(), WindowsError::InsufficientBuffer);
  EXPECT_EQ(again, used);

  Rendered values = Render(EvtRenderContextSystem, event);
  ASSERT_EQ(values.count, 18u);
  std::vector<uint32_t> types;
  for (size_t i = 0; i < 18; ++i) types.push_back(values[i].type);
  // In order: provider name and GUID, event ID, qualifiers, level, task, opcode, keywords, time
  // created, record ID, activity ID, related activity ID (absent here, so null), process and
  // thread IDs, channel, computer, user SID, and version.
  EXPECT_THAT(types,
              ElementsAre(EvtVarTypeString, EvtVarTypeGuid, EvtVarTypeUInt16, EvtVarTypeUInt16,
                          EvtVarTypeByte, EvtVarTypeUInt16, EvtVarTypeByte, EvtVarTypeHexInt64,
                          EvtVarTypeFileTime, EvtVarTypeUInt64, EvtVarTypeGuid, EvtVarTypeNull,
                          EvtVarTypeUInt32, EvtVarTypeUInt32, EvtVarTypeString, EvtVarTypeString,
                          EvtVarTypeSid, EvtVarTypeByte));
  EXPECT_EQ(std::u16string(values[0].stringVal), u"Microsoft-Windows-Winlogon");
  // GUID bytes keep the first three groups little-endian, so dbe9b383 becomes 83 b3 e9 db, and the
  // last eight bytes as written.
  EXPECT_EQ(Bytes(values[1].guidVal, 16),
            (std::vector<uint8_t>{0x83, 0xb3, 0xe9, 0xdb, 0xf3, 0x7c, 0x31, 0x43, 0x91, 0xcc, 0xa3,
                                  0xcb, 0x16, 0xa3, 0xb5, 0x38}));
  EXPECT_EQ(values[2].uint16Val, 7001);
  EXPECT_EQ(values[3].uint16Val, 16384);
  EXPECT_EQ(values[4].byteVal, 4);
  EXPECT_EQ(values[5].uint16Val, 1101);
  EXPECT_EQ(values[6].byteVal, 0);
  EXPECT_EQ(values[7].uint64Val, 0xa000000000000000u);
  // fileTimeVal counts 100-nanosecond ticks since 1601. This value lies 1,315,327,044 ticks, or
  // 131.5327044 s, after the 08:00 value in the next test, which matches 08:02:11.532704400 with
  // its last two digits dropped.
  EXPECT_EQ(values[8].fileTimeVal, 134399809315327044u);  // 2026-11-24 08:02:11.5327044 UTC
  // The largest 64-bit record ID, and below it the largest 32-bit process ID, pass through
  // unchanged.
  EXPECT_EQ(values[9].uint64Val, UINT64_MAX);
  // Mixed-case hex in the activity ID gives the same little-endian layout.
  EXPECT_EQ(Bytes(values[10].guidVal, 16),
            (std::vector<uint8_t>{0x67, 0x45, 0x23, 0x01, 0xab, 0x89, 0xef, 0xcd, 0x01, 0x23, 0x45,
                                  0x67, 0x89, 0xab, 0xcd, 0xef}));
  EXPECT_EQ(values[12].uint32Val, UINT32_MAX);
  EXPECT_EQ(values[13].uint32Val, 1288u);
  EXPECT_EQ(std::u16string(values[14].stringVal), u"System");
  EXPECT_EQ(std::u16string(values[15].stringVal), u"DESK-07");
  // Binary SID for S-1-5-18: revision 1, one sub-authority, the authority 5 as six big-endian
  // bytes, then 18 as a little-endian 32-bit word.
  EXPECT_EQ(Bytes(values[16].sidVal, 12),
            (std::vector<uint8_t>{1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0}));
  EXPECT_EQ(values[17].byteVal, 2);

  // Every pointer points into the same buffer.
  for (size_t i : {0, 1, 10, 14, 15, 16}) {
    auto* at = static_cast<const uint8_t*>(values[i].pointerVal);
    EXPECT_GE(at, values.Begin() + 18 * sizeof(EvtVariant)) << i;
    EXPECT_LT(at, values.Begin() + values.storage.size() * 8) << i;
  }
  api_.EvtClose(context);
}

TEST_F(PosixEventLogApiTest, RendersWhatIsAbsentAsNull) {
  EvtHandle event = OnlyEvent(EventXml(7, Winlogon, 7002, "2026-11-24T08:00:00Z"));
  Rendered values = Render(EvtRenderContextSystem, event);
  ASSERT_EQ(values.count, 18u);
  std::vector<uint32_t> types;
  for (size_t i = 0; i < 18; ++i) types.push_back(values[i].type);
  EXPECT_THAT(types,
              ElementsAre(EvtVarTypeString, 0, EvtVarTypeUInt16, 0, 0, 0, 0, 0, EvtVarTypeFileTime,
                          EvtVarTypeUInt64, 0, 0, 0, 0, EvtVarTypeString, 0, 0, 0));
  EXPECT_EQ(values[8].fileTimeVal, 134399808000000000u);  // 2026-11-24 08:00 UTC
  // Absent pointer-typed values carry an all-zero value word.
  for (size_t i : {1, 3, 10, 16}) EXPECT_EQ(values[i].uint64Val, 0u) << i;

  Rendered user = Render(EvtRenderContextUser, event);
  EXPECT_EQ(user.count, 0u);
  // With no user values, the size call succeeds at 0 bytes, so Render leaves storage empty.
  EXPECT_TRUE(user.storage.empty());
}

TEST_F(PosixEventLogApiTest, RendersUserValuesAsSidsOrStrings) {
  EvtHandle event = OnlyEvent(FullEvent);
  Rendered values = Render(EvtRenderContextUser, event);
  ASSERT_EQ(values.count, 6u);
  // Data elements come in document order with their names ignored; text that reads as a SID
  // becomes one, and the rest stay strings.
  EXPECT_EQ(values[0].type, EvtVarTypeString);
  EXPECT_EQ(std::u16string(values[0].stringVal), u"1");
  EXPECT_EQ(values[1].type, EvtVarTypeSid);
  // S-1-5-21-7-8-9-1001 has five sub-authorities: 21, 7, 8 and 9 fill these 24 bytes, and 1001,
  // which is 0x3E9, follows as e9 03 00 00.
  EXPECT_EQ(Bytes(values[1].sidVal, 24),
            (std::vector<uint8_t>{1, 5, 0, 0, 0, 0, 0, 5, 21, 0, 0, 0,
                                  7, 0, 0, 0, 8, 0, 0, 0, 9,  0, 0, 0}));
  EXPECT_EQ(Bytes(values[1].sidVal + 24, 4), (std::vector<uint8_t>{0xe9, 0x03, 0, 0}));
  EXPECT_EQ(values[2].type, EvtVarTypeString);
  // A Data element with no content renders as an empty string rather than null.
  EXPECT_EQ(std::u16string(values[2].stringVal), u"");
  // Lowercase s-1-5-18 still reads as a SID, while S-1-5- with nothing after the last dash does
  // not.
  EXPECT_EQ(values[3].type, EvtVarTypeSid);
  EXPECT_EQ(values[4].type, EvtVarTypeString);
  EXPECT_EQ(std::u16string(values[4].stringVal), u"S-1-5-");
  // Entities are decoded, so &lt;DESK-07&gt; becomes <DESK-07>.
  EXPECT_EQ(std::u16string(values[5].stringVal), u"<DESK-07>");
}

TEST_F(PosixEventLogApiTest, TakesUserDataLeavesWhenThereIsNoEventData) {
  EvtHandle event = OnlyEvent(
      "<Event xmlns='http://schemas.microsoft.com/win/2004/08/events/event'><System/>"
      "<UserData><Notice xmlns='urn:example'><Session>2</Session><Who><Sid>S-1-5-19</Sid></Who>"
      "</Notice></UserData></Event>");
  Rendered values = Render(EvtRenderContextUser, event);
  // Without EventData, the leaf elements under UserData become the values in document order,
  // nested ones included: Session, then Sid.
  ASSERT_EQ(values.count, 2u);
  EXPECT_EQ(std::u16string(values[0].stringVal), u"2");
  EXPECT_EQ(values[1].type, EvtVarTypeSid);
  // Byte 8 is the first sub-authority, 19 for S-1-5-19.
  EXPECT_EQ(values[1].sidVal[8], 19);
}

TEST_F(PosixEventLogApiTest, LastErrorBelongsToTheThreadAndMemoryIsPlain) {
  api_.SetLastError(1234);
  uint32_t other = 1;
  // A new thread starts with last error 0, and its read leaves this thread's 1234 untouched.
  std::thread([&] { other = api_.GetLastError(); }).join();
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(api_.GetLastError(), 1234u);

  auto* memory = static_cast<uint8_t*>(api_.LocalAlloc(0x40, 32));
  ASSERT_NE(memory, nullptr);
  // Flag 0x40 hands back zeroed memory, as the count of 32 zero bytes shows.
  EXPECT_EQ(std::count(memory, memory + 32, 0), 32);
  // LocalFree returns null on success.
  EXPECT_EQ(api_.LocalFree(memory), nullptr);
  EXPECT_EQ(api_.LocalAlloc(2, 8), nullptr);  // movable memory
  EXPECT_EQ(api_.GetLastError(), WindowsError::InvalidParameter);
}

}  // namespace
}  // namespace zandrel
