// The test wevtapi.dll against the documented Evt* contracts, called as any Windows program
// would call them.
#include <gtest/gtest.h>
#include <windows.h>
#include <winevt.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The Event this opens is never closed before </Events>, so Broken.xml, which is built from it, is
// not well-formed and its channel is refused with ERROR_INVALID_DATA.
constexpr const char* EventOpen =
    "<Event xmlns=\"http://schemas.microsoft.com/win/2004/08/events/event\">";

// A raw export after an XML declaration: an event with every system value and two data values,
// one with the least an event can have, one with UserData.
constexpr const char* SystemLog =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Event xmlns=\"http://schemas.microsoft.com/win/2004/08/events/event\"><System>"
    "<Provider Name=\"Microsoft-Windows-Winlogon\" "
    "Guid=\"{dbe9b383-7cf3-4331-91cc-a3cb16a3b538}\"/>"
    "<EventID Qualifiers=\"16384\">7001</EventID><Version>2</Version><Level>4</Level>"
    "<Task>1101</Task><Opcode>1</Opcode><Keywords>0xa000000000000000</Keywords>"
    "<TimeCreated SystemTime=\"2025-03-14T08:02:11.5327044Z\"/><EventRecordID>4711</EventRecordID>"
    "<Correlation ActivityID=\"{00000001-0002-0003-0405-060708090a0b}\"/>"
    "<Execution ProcessID=\"812\" ThreadID=\"9012\"/><Channel>System</Channel>"
    "<Computer>DESK-01</Computer><Security UserID=\"S-1-5-18\"/></System>"
    "<EventData><Data Name=\"TSId\">1</Data><Data Name=\"UserSid\">S-1-5-21-1-2-3-1001</Data>"
    "</EventData></Event>\n"
    "<Event xmlns=\"http://schemas.microsoft.com/win/2004/08/events/event\"><System>"
    "<Provider Name=\"Microsoft-Windows-Winlogon\"/><EventID>7002</EventID></System></Event>\n"
    "<Event xmlns=\"http://schemas.microsoft.com/win/2004/08/events/event\"><System>"
    "<Provider Name=\"EventLog\"/><EventID>6005</EventID></System>"
    "<UserData><Info><A>x</A><B><C>y</C></B></Info></UserData></Event>\n";

// Events out of record order: the second with a lower number, the third without one (it takes
// the second's), the last in between.
constexpr const char* ShuffledLog =
    "<Events>"
    "<Event xmlns='http://schemas.microsoft.com/win/2004/08/events/event'><System>"
    "<EventID>7001</EventID><EventRecordID>30</EventRecordID></System></Event>"
    "<Event xmlns='http://schemas.microsoft.com/win/2004/08/events/event'><System>"
    "<EventID>7002</EventID><EventRecordID>10</EventRecordID></System></Event>"
    "<Event xmlns='http://schemas.microsoft.com/win/2004/08/events/event'><System>"
    "<EventID>6005</EventID></System></Event>"
    "<Event xmlns='http://schemas.microsoft.com/win/2004/08/events/event'><System>"
    "<EventID>4101</EventID><EventRecordID>20</EventRecordID></System></Event>"
    "</Events>";

// A structured query whose Query element names the System path and selects by the provider name
// that SystemLog's first two events share; it is passed along with another path argument to show
// that the Query's Path wins.
constexpr const wchar_t* Winlogon =
    L"<QueryList>\r\n  <Query Id=\"0\" Path=\"System\">\r\n    <Select>"
    L"*[System[Provider[@Name='Microsoft-Windows-Winlogon']]]</Select>\r\n  </Query>\r\n"
    L"</QueryList>";

// The process id in the name keeps runs that happen at the same time apart. If the directory is
// already there, CreateDirectoryW fails and that is ignored.
std::wstring TempDirectory() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  std::wstring directory =
      std::wstring(base) + L"wevtapi-contract-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(directory.c_str(), nullptr);
  return directory;
}

// CREATE_ALWAYS truncates any file left from an earlier run. ASSERT_NE in a void function returns
// from it on failure and marks the current test failed.
void WriteText(const std::wstring& path, const std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

class WevtapiContractTest : public ::testing::Test {
 protected:
  // The files are written once for the whole suite. Locked.xml is made a directory so that opening
  // it as a file is refused, which the "no access" case expects as ERROR_ACCESS_DENIED.
  static void SetUpTestSuite() {
    directory_ = new std::wstring(TempDirectory());
    WriteText(*directory_ + L"\\System.xml", SystemLog);
    WriteText(*directory_ + L"\\Shuffled.xml", ShuffledLog);
    WriteText(*directory_ + L"\\Broken.xml", std::string("<Events>") + EventOpen + "</Events>");
    CreateDirectoryW((*directory_ + L"\\Locked.xml").c_str(), nullptr);
  }
  // The files and the Locked.xml directory go first, because RemoveDirectoryW only removes an
  // empty directory.
  static void TearDownTestSuite() {
    DeleteFileW((*directory_ + L"\\System.xml").c_str());
    DeleteFileW((*directory_ + L"\\Shuffled.xml").c_str());
    DeleteFileW((*directory_ + L"\\Broken.xml").c_str());
    RemoveDirectoryW((*directory_ + L"\\Locked.xml").c_str());
    RemoveDirectoryW(directory_->c_str());
    delete directory_;
  }
  // This is set before every test because QueryFailuresSetTheDocumentedErrors clears it at its
  // end. The channel names the tests use match the files written in that directory.
  void SetUp() override { SetEnvironmentVariableW(L"ZANDREL_EVENTLOG_DIR", directory_->c_str()); }

  // Every event the query gives, asked for `size` at a time.
  static std::vector<EVT_HANDLE> All(EVT_HANDLE query, DWORD size) {
    // Each successful EvtNext must hand out between 1 and `size` handles. The loop ends on the
    // first failure, which must be ERROR_NO_MORE_ITEMS with `returned` reset to 0. For example,
    // with three events and size 2, the batches hold 2, then 1, then the call fails.
    std::vector<EVT_HANDLE> events;
    std::vector<EVT_HANDLE> batch(size);
    DWORD returned = 0;
    while (EvtNext(query, size, batch.data(), INFINITE, 0, &returned)) {
      EXPECT_GT(returned, 0u);
      EXPECT_LE(returned, size);
      events.insert(events.end(), batch.begin(), batch.begin() + returned);
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
    EXPECT_EQ(returned, 0u);
    return events;
  }

  // Renders the event's values the documented way; the buffer holds exactly the reported size.
  static std::vector<EVT_VARIANT> Render(EVT_HANDLE context, EVT_HANDLE event,
                                         std::vector<unsigned char>& buffer) {
    // The first call passes a null buffer of size 0 to learn the size. If that call succeeds, the
    // event has no values, and the size and count must both be 0.
    DWORD used = 0;
    DWORD count = 0;
    SetLastError(0);
    if (EvtRender(context, event, EvtRenderEventValues, 0, nullptr, &used, &count)) {
      // Nothing to render fits in no buffer.
      EXPECT_EQ(used, 0u);
      EXPECT_EQ(count, 0u);
      return {};
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // The EVT_VARIANT array comes first in the buffer, so the size reported can be no less than
    // `count` variants.
    EXPECT_GE(used, count * sizeof(EVT_VARIANT));
    buffer.assign(used, 0xCC);
    // A byte short is too small as well, and reports the size again.
    DWORD shortUsed = 0;
    // A buffer one byte short must fail, set ERROR_INSUFFICIENT_BUFFER and report the same size. A
    // buffer of exactly `used` bytes must then succeed and fill all of it.
    EXPECT_FALSE(EvtRender(context, event, EvtRenderEventValues, used - 1, buffer.data(),
                           &shortUsed, &count));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(shortUsed, used);
    DWORD filled = 0;
    EXPECT_TRUE(
        EvtRender(context, event, EvtRenderEventValues, used, buffer.data(), &filled, &count));
    EXPECT_EQ(filled, used);
    // The variants are copied out, but their string, GUID and SID pointers still point into
    // `buffer`. The caller must therefore keep `buffer` untouched while it reads them, and the
    // next Render into the same vector replaces that data.
    std::vector<EVT_VARIANT> values(count);
    if (count > 0) std::memcpy(values.data(), buffer.data(), count * sizeof(EVT_VARIANT));
    return values;
  }

  // True when the `size` bytes starting at `pointer` lie entirely within the buffer. This is how
  // the tests check that the data a variant points to was written into the caller's buffer.
  static bool Inside(const std::vector<unsigned char>& buffer, const void* pointer, size_t size) {
    const auto* p = static_cast<const unsigned char*>(pointer);
    return p >= buffer.data() && p + size <= buffer.data() + buffer.size();
  }

  // Allocated in SetUpTestSuite and deleted in TearDownTestSuite, so it is valid in every test of
  // the suite.
  static std::wstring* directory_;
};

std::wstring* WevtapiContractTest::directory_ = nullptr;

// Each case must make EvtQuery return null and leave exactly the listed error. The session 0x1234
// was never handed out by any open call.
TEST_F(WevtapiContractTest, QueryFailuresSetTheDocumentedErrors) {
  const struct {
    const char* what;
    EVT_HANDLE session;
    const wchar_t* path;
    const wchar_t* query;
    DWORD flags;
    DWORD error;
  } cases[] = {
      {"unknown channel", nullptr, L"Nope", L"*", EvtQueryChannelPath, ERROR_EVT_CHANNEL_NOT_FOUND},
      {"channel named by the query", nullptr, nullptr,
       L"<QueryList><Query Path='Nope'><Select>*</Select></Query></QueryList>", EvtQueryChannelPath,
       ERROR_EVT_CHANNEL_NOT_FOUND},
      {"a test it cannot evaluate", nullptr, L"System", L"*[System[Level=4]]", EvtQueryChannelPath,
       ERROR_EVT_INVALID_QUERY},
      {"Suppress", nullptr, nullptr,
       L"<QueryList><Query Path='System'><Select>*</Select><Suppress>*</Suppress></Query>"
       L"</QueryList>",
       EvtQueryChannelPath, ERROR_EVT_INVALID_QUERY},
      {"not XML", nullptr, L"System", L"<QueryList>", EvtQueryChannelPath, ERROR_EVT_INVALID_QUERY},
      {"no access", nullptr, L"Locked", L"*", EvtQueryChannelPath, ERROR_ACCESS_DENIED},
      {"not event XML", nullptr, L"Broken", L"*", EvtQueryChannelPath, ERROR_INVALID_DATA},
      {"no path kind", nullptr, L"System", L"*", 0, ERROR_INVALID_PARAMETER},
      {"both directions", nullptr, L"System", L"*",
       EvtQueryChannelPath | EvtQueryForwardDirection | EvtQueryReverseDirection,
       ERROR_INVALID_PARAMETER},
      {"an XPath without path", nullptr, nullptr, L"*", EvtQueryChannelPath,
       ERROR_INVALID_PARAMETER},
      {"a session that was never opened", reinterpret_cast<EVT_HANDLE>(0x1234), L"System", L"*",
       EvtQueryChannelPath, ERROR_INVALID_HANDLE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    EXPECT_EQ(EvtQuery(c.session, c.path, c.query, c.flags), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // With the directory variable cleared, even System is not found. SetUp restores the variable for
  // the next test.
  SetEnvironmentVariableW(L"ZANDREL_EVENTLOG_DIR", nullptr);
  SetLastError(0);
  EXPECT_EQ(EvtQuery(nullptr, L"System", nullptr, EvtQueryChannelPath), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_EVT_CHANNEL_NOT_FOUND));
}

// Each event's EventID is read through a system render context, and All asks for two at a time, so
// every case also spans several batches. Shuffled has records 30, 10, none and 20; the third takes
// the second's number, 10. Sorting gives 7002 and 6005 (a tie, kept in file order), then 4101,
// then 7001, and the reversed case expects exactly the reverse. The lowercase "system" path checks
// that channel names match case-insensitively.
TEST_F(WevtapiContractTest, QueriesSelectInRecordOrderOrReversed) {
  const struct {
    const char* what;
    const wchar_t* path;
    const wchar_t* query;
    DWORD flags;
    std::vector<uint16_t> ids;
  } cases[] = {
      {"every event", L"System", nullptr, EvtQueryChannelPath, {7001, 7002, 6005}},
      {"structured, the path from the Query, the argument ignored",
       L"Other",
       Winlogon,
       EvtQueryChannelPath,
       {7001, 7002}},
      {"XPath on the path",
       L"system",
       L"*[System[EventID>=7001 and EventID!=7002]]",
       EvtQueryChannelPath,
       {7001}},
      {"reversed",
       L"System",
       L"*[System[(EventID=6005) or EventID=7001]]",
       EvtQueryChannelPath | EvtQueryReverseDirection,
       {6005, 7001}},
      {"by record number, ties in file order",
       L"Shuffled",
       nullptr,
       EvtQueryChannelPath,
       {7002, 6005, 4101, 7001}},
      {"by record number, reversed",
       L"Shuffled",
       L"*",
       EvtQueryChannelPath | EvtQueryReverseDirection,
       {7001, 4101, 6005, 7002}},
      {"by time",
       L"System",
       L"*[System[TimeCreated[@SystemTime>'2025-03-14T08:02:11.532Z']]]",
       EvtQueryChannelPath,
       {7001}},
  };
  // One render context serves every case and is closed only after the loop.
  EVT_HANDLE context = EvtCreateRenderContext(0, nullptr, EvtRenderContextSystem);
  ASSERT_NE(context, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EVT_HANDLE query = EvtQuery(nullptr, c.path, c.query, c.flags);
    ASSERT_NE(query, nullptr);
    std::vector<uint16_t> ids;
    for (EVT_HANDLE event : All(query, 2)) {
      std::vector<unsigned char> buffer;
      ids.push_back(Render(context, event, buffer)[EvtSystemEventID].UInt16Val);
      EXPECT_TRUE(EvtClose(event));
    }
    EXPECT_EQ(ids, c.ids);
    EXPECT_TRUE(EvtClose(query));
  }
  EXPECT_TRUE(EvtClose(context));
}

// Flags other than 0, and a count of 0, are refused with ERROR_INVALID_PARAMETER. The three System
// events then come as 2 and then 1, with the second call using a zero timeout, and the next call
// reports the end with `returned` set to 0.
TEST_F(WevtapiContractTest, NextHandsOutWhatItWasAskedAtMostAndEndsWith259) {
  EVT_HANDLE query = EvtQuery(nullptr, L"System", nullptr, EvtQueryChannelPath);
  ASSERT_NE(query, nullptr);
  EVT_HANDLE events[4] = {};
  DWORD returned = 0;
  SetLastError(0);
  EXPECT_FALSE(EvtNext(query, 4, events, INFINITE, 1, &returned));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(EvtNext(query, 0, events, INFINITE, 0, &returned));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  ASSERT_TRUE(EvtNext(query, 2, events, INFINITE, 0, &returned));
  EXPECT_EQ(returned, 2u);
  ASSERT_TRUE(EvtNext(query, 4, events + 2, 0, 0, &returned));
  EXPECT_EQ(returned, 1u);
  EXPECT_FALSE(EvtNext(query, 4, events, INFINITE, 0, &returned));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
  EXPECT_EQ(returned, 0u);

  // The handles are the caller's, each closed once; the query's own end does not close them.
  EXPECT_TRUE(EvtClose(query));
  // The event handles stay valid after their query is closed, and each closes exactly once. A
  // second close, a closed query or a handle that was never issued gives ERROR_INVALID_HANDLE.
  for (EVT_HANDLE event : {events[0], events[1], events[2]}) EXPECT_TRUE(EvtClose(event));
  SetLastError(0);
  EXPECT_FALSE(EvtClose(events[0]));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(EvtNext(query, 4, events, INFINITE, 0, &returned));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(EvtClose(reinterpret_cast<EVT_HANDLE>(0x4321)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Only system and user contexts without value paths are accepted. Paths given with a system
// context, or flags 3, give ERROR_INVALID_PARAMETER, and a values context with paths gives
// ERROR_NOT_SUPPORTED.
TEST_F(WevtapiContractTest, RenderContextsAreSystemAndUserWithoutValuePaths) {
  LPCWSTR paths[] = {L"Event/System/EventID"};
  const struct {
    DWORD count;
    LPCWSTR* paths;
    DWORD flags;
    DWORD error;
  } refused[] = {
      {1, paths, EvtRenderContextSystem, ERROR_INVALID_PARAMETER},
      {0, nullptr, 3, ERROR_INVALID_PARAMETER},
      {1, paths, EvtRenderContextValues, ERROR_NOT_SUPPORTED},
  };
  for (const auto& c : refused) {
    SetLastError(0);
    EXPECT_EQ(EvtCreateRenderContext(c.count, c.paths, c.flags), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  for (DWORD flags : {EvtRenderContextSystem, EvtRenderContextUser}) {
    EVT_HANDLE context = EvtCreateRenderContext(0, nullptr, flags);
    EXPECT_NE(context, nullptr);
    EXPECT_TRUE(EvtClose(context));
  }
}

// Asking for 8 at a time gets the three events in one batch.
TEST_F(WevtapiContractTest, SystemValuesInPropertyOrderWithTheirTypesAndNullForAbsent) {
  EVT_HANDLE query = EvtQuery(nullptr, L"System", nullptr, EvtQueryChannelPath);
  ASSERT_NE(query, nullptr);
  std::vector<EVT_HANDLE> events = All(query, 8);
  ASSERT_EQ(events.size(), 3u);
  EVT_HANDLE context = EvtCreateRenderContext(0, nullptr, EvtRenderContextSystem);

  std::vector<unsigned char> buffer;
  std::vector<EVT_VARIANT> full = Render(context, events[0], buffer);
  ASSERT_EQ(full.size(), static_cast<size_t>(EvtSystemPropertyIdEND));
  // Indexed by EVT_SYSTEM_PROPERTY_ID. The one Null in the table falls on RelatedActivityID, which
  // the first event lacks.
  const DWORD types[EvtSystemPropertyIdEND] = {
      EvtVarTypeString, EvtVarTypeGuid, EvtVarTypeUInt16,   EvtVarTypeUInt16,   EvtVarTypeByte,
      EvtVarTypeUInt16, EvtVarTypeByte, EvtVarTypeHexInt64, EvtVarTypeFileTime, EvtVarTypeUInt64,
      EvtVarTypeGuid,   EvtVarTypeNull, EvtVarTypeUInt32,   EvtVarTypeUInt32,   EvtVarTypeString,
      EvtVarTypeString, EvtVarTypeSid,  EvtVarTypeByte};
  for (size_t i = 0; i < full.size(); ++i) EXPECT_EQ(full[i].Type, types[i]) << "value " << i;
  EXPECT_STREQ(full[EvtSystemProviderName].StringVal, L"Microsoft-Windows-Winlogon");
  // 27 characters covers the 26-character provider name and its terminator, all inside the buffer.
  EXPECT_TRUE(Inside(buffer, full[EvtSystemProviderName].StringVal, 27 * sizeof(WCHAR)));
  EXPECT_EQ(full[EvtSystemProviderGuid].GuidVal->Data1, 0xdbe9b383u);
  EXPECT_TRUE(Inside(buffer, full[EvtSystemProviderGuid].GuidVal, sizeof(GUID)));
  // This checks the GUID's last byte, so all eight Data4 bytes must have been filled from the
  // text.
  EXPECT_EQ(full[EvtSystemActivityID].GuidVal->Data4[7], 0x0b);
  EXPECT_EQ(full[EvtSystemEventID].UInt16Val, 7001);
  EXPECT_EQ(full[EvtSystemQualifiers].UInt16Val, 16384);
  EXPECT_EQ(full[EvtSystemLevel].ByteVal, 4);
  EXPECT_EQ(full[EvtSystemTask].UInt16Val, 1101);
  EXPECT_EQ(full[EvtSystemOpcode].ByteVal, 1);
  // Keywords has the type HexInt64 but shares its storage with UInt64Val, so it is read through
  // that member.
  EXPECT_EQ(full[EvtSystemKeywords].UInt64Val, 0xa000000000000000u);
  // 2025-03-14T08:02:11.5327044Z in 100-ns units since 1601.
  EXPECT_EQ(full[EvtSystemTimeCreated].FileTimeVal, 133864129315327044u);
  EXPECT_EQ(full[EvtSystemEventRecordId].UInt64Val, 4711u);
  EXPECT_EQ(full[EvtSystemProcessID].UInt32Val, 812u);
  EXPECT_EQ(full[EvtSystemThreadID].UInt32Val, 9012u);
  EXPECT_STREQ(full[EvtSystemComputer].StringVal, L"DESK-01");
  // The expected SID bytes are compared in place, and the whole SID must lie inside the buffer.
  const unsigned char system[] = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};
  EXPECT_TRUE(Inside(buffer, full[EvtSystemUserID].SidVal, sizeof system));
  EXPECT_EQ(std::memcmp(full[EvtSystemUserID].SidVal, system, sizeof system), 0);
  EXPECT_EQ(full[EvtSystemVersion].ByteVal, 2);

  std::vector<EVT_VARIANT> least = Render(context, events[1], buffer);
  ASSERT_EQ(least.size(), static_cast<size_t>(EvtSystemPropertyIdEND));
  for (size_t i = 0; i < least.size(); ++i) {
    // The smallest event has only a provider name and an EventID, so every other position must
    // come back typed Null rather than being left out.
    const bool present = i == EvtSystemProviderName || i == EvtSystemEventID;
    EXPECT_EQ(least[i].Type, present ? types[i] : DWORD{EvtVarTypeNull}) << "value " << i;
  }
  for (EVT_HANDLE event : events) EvtClose(event);
  EvtClose(query);
  EvtClose(context);
}

// Asking for one at a time drives EvtNext once for each event and once more for the end.
TEST_F(WevtapiContractTest, UserValuesInOrderWithTheirTypes) {
  EVT_HANDLE query = EvtQuery(nullptr, L"System", nullptr, EvtQueryChannelPath);
  ASSERT_NE(query, nullptr);
  std::vector<EVT_HANDLE> events = All(query, 1);
  ASSERT_EQ(events.size(), 3u);
  EVT_HANDLE context = EvtCreateRenderContext(0, nullptr, EvtRenderContextUser);

  std::vector<unsigned char> buffer;
  std::vector<EVT_VARIANT> data = Render(context, events[0], buffer);
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0].Type, static_cast<DWORD>(EvtVarTypeString));
  EXPECT_STREQ(data[0].StringVal, L"1");
  ASSERT_EQ(data[1].Type, static_cast<DWORD>(EvtVarTypeSid));
  // The Data value given as SID text must come back as SID bytes inside the buffer and equal to
  // this table.
  const unsigned char user[] = {1, 5, 0, 0, 0, 0, 0, 5, 21, 0, 0,    0, 1, 0,
                                0, 0, 2, 0, 0, 0, 3, 0, 0,  0, 0xe9, 3, 0, 0};
  EXPECT_TRUE(Inside(buffer, data[1].SidVal, sizeof user));
  EXPECT_EQ(std::memcmp(data[1].SidVal, user, sizeof user), 0);

  // No data: no values.
  EXPECT_TRUE(Render(context, events[1], buffer).empty());

  // UserData gives only its leaf texts, in document order: x from A, then y from C inside B. The
  // Info and B elements add no value of their own.
  std::vector<EVT_VARIANT> leaves = Render(context, events[2], buffer);
  ASSERT_EQ(leaves.size(), 2u);
  EXPECT_STREQ(leaves[0].StringVal, L"x");
  EXPECT_STREQ(leaves[1].StringVal, L"y");

  // Only values are rendered, by a render context and of an event.
  DWORD used = 0;
  DWORD count = 0;
  // With a render context, XML rendering gives ERROR_NOT_SUPPORTED. A query handle passed where an
  // event is expected gives ERROR_INVALID_HANDLE.
  EXPECT_FALSE(EvtRender(context, events[0], EvtRenderEventXml, 0, nullptr, &used, &count));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_FALSE(EvtRender(context, query, EvtRenderEventValues, 0, nullptr, &used, &count));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  for (EVT_HANDLE event : events) EvtClose(event);
  EvtClose(query);
  EvtClose(context);
}

}  // namespace
