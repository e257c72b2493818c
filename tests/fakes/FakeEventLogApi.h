#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/CallSequence.h"
#include "logon_source/EventLogApi.h"

namespace zandrel {

// One value of a scripted event as EvtRender lays it out: a type code, an element count and
// either the 8 bytes held in the variant itself or data the variant points to. Pointed-to
// data is copied behind the variants into the caller's render buffer, as Windows does.
struct FakeValue {
  uint32_t type = EvtVarTypeNull;
  uint32_t count = 0;
  uint64_t bits = 0;  // the variant's own 8 bytes, for values held in place
  bool isPointer = false;
  std::optional<std::vector<uint8_t>> data;  // what the pointer points to; none: NULL
  // For string and SID arrays: the pointer points to an array of pointers to these.
  std::vector<std::optional<std::vector<uint8_t>>> elements;
  bool isPointerArray = false;

  static FakeValue Null() { return {}; }
  // A value held in place: numbers, truth values, FILETIMEs; any type code.
  static FakeValue InPlace(uint32_t type, uint64_t bits, uint32_t count = 0);
  static FakeValue UInt16(uint16_t value) { return InPlace(EvtVarTypeUInt16, value); }
  static FakeValue UInt32(uint32_t value) { return InPlace(EvtVarTypeUInt32, value); }
  static FakeValue FileTime(uint64_t value) { return InPlace(EvtVarTypeFileTime, value); }
  // A NUL-terminated text.
  static FakeValue String(std::u16string_view text);
  // A pointer-valued type whose pointer is NULL.
  static FakeValue NullPointer(uint32_t type);
  // A SID from its text ("S-1-5-18"), or from its bytes as they are.
  static FakeValue Sid(std::u16string_view text);
  static FakeValue SidBytes(std::vector<uint8_t> bytes);
  // Pointed-to bytes of any type: GUID (16 bytes), SYSTEMTIME (16), binary (count = size),
  // arrays of values held in place (type | EvtVarTypeArray, count elements).
  static FakeValue Data(uint32_t type, std::vector<uint8_t> bytes, uint32_t count = 0);
  static FakeValue StringArray(const std::vector<std::u16string>& texts);
  static FakeValue SidArray(const std::vector<std::u16string>& texts);
};

struct FakeEvent {
  std::vector<FakeValue> system;  // EVT_SYSTEM_PROPERTY_ID order
  std::vector<FakeValue> user;    // the event data, in order
};

// A scripted event log for tests. EvtQuery opens a result set over `events` (each query from
// the first event); EvtNext hands out up to the requested number of event handles per call and
// fails with 259 when none are left; EvtCreateRenderContext makes a system (1) or user (2)
// context; EvtRender answers a buffer that is too small with 122 and the size needed, and
// fills a large enough one with the event's system or user values. LocalAlloc/LocalFree hand
// out and take back tracked buffers.
//
// Every call is recorded as text, in order (see `calls`, and the shared sequence as "EventLog.");
// handles are named query1, event1 (the first event handed out), systemContext1, userContext1,
// and buffers buffer1, ... Everything given out is tracked, so Leaks() lists what was not
// released and `problems` what was misused: a handle closed twice or unknown, a buffer freed
// twice, an event used after its close, an event-log call made without the last error set to 0
// just before it, or a second render context of a kind (the two are made once and kept). A
// close or free that is made to fail still counts as the caller's release: the caller has done
// all it can.
class FakeEventLogApi : public EventLogApi {
 public:
  // The calls that can be made to fail. EvtRender is split into the size call (NULL
  // buffer) and the fill call.
  enum class Call {
    EvtQuery,
    EvtNext,
    EvtCreateRenderContext,
    EvtRenderSize,
    EvtRenderFill,
    EvtClose,
    LocalAlloc,
    LocalFree,
  };

  // One scripted logon or logoff notification: time as FILETIME, event identifier, and user
  // value 1 as SID text ("S-1-5-21-...": rendered as a SID) or any other text (a string).
  struct Line {
    uint64_t fileTime;
    uint16_t eventId;
    std::u16string user;
  };

  // --- Scripting -------------------------------------------------------------------------

  std::vector<FakeEvent> events;

  // Appends one event per line, e.g.
  //   fake.AddEvents({{133500000000000000, 7001, u"S-1-5-21-1-2-3-1001"},
  //                   {133500360000000000, 7002, u"S-1-5-21-1-2-3-1001"}});
  void AddEvents(std::initializer_list<Line> lines);
  // The event of a line: 18 system values with their Windows types (provider
  // "Microsoft-Windows-Winlogon", identifier, creation time, ...) and two user values (the
  // session number 1 as UInt32, then the user).
  static FakeEvent LogonEvent(const Line& line);

  // Only the n-th call of that kind (counting from 1 since construction) fails with the error;
  // LocalAlloc gives NULL, LocalFree gives the memory back. A failing EvtNext writes a junk
  // count to its last argument.
  void FailNthCall(Call call, int n, uint32_t error);
  // Every call of that kind fails with the error.
  void FailCall(Call call, uint32_t error);
  // Every call from now on is appended to the sequence as well.
  void RecordInto(CallSequence& sequence) { sequence_ = &sequence; }

  // --- Observation -----------------------------------------------------------------------

  std::vector<std::string> calls;
  // Query text of the last EvtQuery.
  std::u16string lastQueryText;
  int CountCalls(std::string_view prefix) const;
  // How many calls of that kind were made, failed ones included.
  int CallCount(Call call) const;
  // What was given out and not released; render contexts are kept by design and not listed.
  std::vector<std::string> Leaks() const;
  std::vector<std::string> problems;

  // --- EventLogApi -----------------------------------------------------------------------

  EvtHandle EvtQuery(EvtHandle session, const char16_t* path, const char16_t* query,
                     uint32_t flags) override;
  bool EvtNext(EvtHandle resultSet, uint32_t eventsSize, EvtHandle* events, uint32_t timeout,
               uint32_t flags, uint32_t* returned) override;
  EvtHandle EvtCreateRenderContext(uint32_t valuePathsCount, const char16_t** valuePaths,
                                   uint32_t flags) override;
  bool EvtRender(EvtHandle context, EvtHandle fragment, uint32_t flags, uint32_t bufferSize,
                 void* buffer, uint32_t* bufferUsed, uint32_t* propertyCount) override;
  bool EvtClose(EvtHandle object) override;
  void* LocalAlloc(uint32_t flags, size_t bytes) override;
  void* LocalFree(void* memory) override;
  uint32_t GetLastError() override { return lastError_; }
  void SetLastError(uint32_t code) override;

 private:
  enum class Kind { Query, Event, SystemContext, UserContext };
  struct Handle {
    Kind kind;
    std::string name;
    size_t cursor = 0;  // query: next event; event: its index in `events`
    int closes = 0;
  };
  struct Buffer {
    std::string name;
    std::vector<uint64_t> storage;  // 8-byte aligned
    bool freed = false;
  };

  // Whether this call fails by the script; counts the call.
  std::optional<uint32_t> Scripted(Call call);
  EvtHandle NewHandle(Kind kind, std::string name, size_t cursor);
  Handle* Find(EvtHandle handle);
  std::string NameOf(EvtHandle handle);
  std::string NameOfBuffer(const void* memory);
  void CheckCleared(const char* call);
  bool FailWith(uint32_t error);
  void Record(std::string call);

  std::map<Call, std::map<int, uint32_t>> failNth_;
  std::map<Call, uint32_t> failEvery_;
  std::map<Call, int> callCounts_;
  std::map<uintptr_t, Handle> handles_;
  std::map<const void*, Buffer> buffers_;
  uintptr_t nextHandle_ = 0x1000;
  int queries_ = 0, eventHandles_ = 0, systemContexts_ = 0, userContexts_ = 0;
  uint32_t lastError_ = 0;
  bool cleared_ = false;
  CallSequence* sequence_ = nullptr;
};

}  // namespace zandrel
