/*
 * Plays the Windows event-log reading calls for tests over `events`, where each event is two
 * FakeValue lists, one for the system context and one for the user context. EvtQuery gives a query
 * handle with a cursor into `events`, and EvtNext hands out a new event handle for each event, its
 * cursor holding that event's index. EvtRender lays the chosen list out as an EvtVariant array
 * followed by the pointed-to data, first as a size query without a buffer and then into a
 * LocalAlloc buffer. Handles and buffers are tracked for Leaks(), and misuse, including an Evt
 * call without SetLastError(0) just before it, goes to `problems`.
 */
#include "fakes/FakeEventLogApi.h"

#include <cstring>

#include "fakes/FakeSid.h"
#include "platform/os/WindowsError.h"
#include "platform/runtime/Utf.h"

namespace zandrel {

namespace {

// Copies the UTF-16 units in host byte order and adds one zero unit, so u"ab" gives 6 bytes with
// the last two zero.
std::vector<uint8_t> TextBytes(std::u16string_view text) {
  std::vector<uint8_t> bytes((text.size() + 1) * 2, 0);
  std::memcpy(bytes.data(), text.data(), text.size() * 2);
  return bytes;
}

size_t Align8(size_t n) {
  // Rounds up to a multiple of 8: 13 gives 16, and 16 stays 16.
  return (n + 7) & ~size_t{7};
}

// Bytes a rendering of these values needs, and (when `out` is given) the rendering itself.
size_t Layout(const std::vector<FakeValue>& values, uint8_t* out) {
  // Runs twice with the same steps, first with out null to measure and then to write, so the
  // offsets written match the size reported. With S = sizeof(EvtVariant), a String u"ab" followed
  // by a UInt32 needs Align8(2S) + 6 bytes, and the UInt32 adds nothing.
  size_t offset = values.size() * sizeof(EvtVariant);
  for (size_t i = 0; i < values.size(); ++i) {
    const FakeValue& value = values[i];
    EvtVariant variant{};
    variant.uint64Val = value.bits;
    variant.count = value.count;
    variant.type = value.type;
    if (value.isPointerArray) {
      // The table of element pointers goes at the current offset. Each present element's bytes
      // then start at the next multiple of 8, and an absent element leaves a null entry that takes
      // no space.
      variant.pointerVal = out == nullptr ? nullptr : out + offset;
      const size_t table = offset;
      offset += value.elements.size() * sizeof(void*);
      for (size_t e = 0; e < value.elements.size(); ++e) {
        const void* element = nullptr;
        if (value.elements[e]) {
          offset = Align8(offset);
          if (out != nullptr) {
            std::memcpy(out + offset, value.elements[e]->data(), value.elements[e]->size());
            element = out + offset;
          }
          offset += value.elements[e]->size();
        }
        if (out != nullptr) std::memcpy(out + table + e * sizeof(void*), &element, sizeof element);
      }
    } else if (value.isPointer) {
      // A pointer value without data, as NullPointer makes, keeps a null pointer and adds no
      // bytes.
      variant.pointerVal = nullptr;
      if (value.data) {
        offset = Align8(offset);
        if (out != nullptr) {
          std::memcpy(out + offset, value.data->data(), value.data->size());
          variant.pointerVal = out + offset;
        }
        offset += value.data->size();
      }
    }
    if (out != nullptr) std::memcpy(out + i * sizeof(EvtVariant), &variant, sizeof variant);
  }
  return offset;
}

std::string Utf8(const char16_t* text) {
  return text == nullptr ? "NULL" : Utf16ToUtf8(text);
}

}  // namespace

// --- FakeValue -----------------------------------------------------------------------------

FakeValue FakeValue::InPlace(uint32_t type, uint64_t bits, uint32_t count) {
  FakeValue value;
  value.type = type;
  value.bits = bits;
  value.count = count;
  return value;
}

FakeValue FakeValue::String(std::u16string_view text) {
  return Data(EvtVarTypeString, TextBytes(text));
}

FakeValue FakeValue::NullPointer(uint32_t type) {
  FakeValue value;
  value.type = type;
  value.isPointer = true;
  return value;
}

FakeValue FakeValue::Sid(std::u16string_view text) {
  // value() throws for text that ParseFakeSid cannot read, so a bad SID text stops the test here.
  return SidBytes(ParseFakeSid(text).value());
}

FakeValue FakeValue::SidBytes(std::vector<uint8_t> bytes) {
  return Data(EvtVarTypeSid, std::move(bytes));
}

FakeValue FakeValue::Data(uint32_t type, std::vector<uint8_t> bytes, uint32_t count) {
  FakeValue value;
  value.type = type;
  value.count = count;
  value.isPointer = true;
  value.data = std::move(bytes);
  return value;
}

FakeValue FakeValue::StringArray(const std::vector<std::u16string>& texts) {
  FakeValue value;
  value.type = EvtVarTypeString | EvtVarTypeArray;
  value.count = static_cast<uint32_t>(texts.size());
  value.isPointerArray = true;
  for (const auto& text : texts) value.elements.push_back(TextBytes(text));
  return value;
}

FakeValue FakeValue::SidArray(const std::vector<std::u16string>& texts) {
  FakeValue value;
  value.type = EvtVarTypeSid | EvtVarTypeArray;
  value.count = static_cast<uint32_t>(texts.size());
  value.isPointerArray = true;
  for (const auto& text : texts) value.elements.push_back(ParseFakeSid(text).value());
  return value;
}

// --- Scripting -----------------------------------------------------------------------------

FakeEvent FakeEventLogApi::LogonEvent(const Line& line) {
  FakeEvent event;
  const std::vector<uint8_t> providerGuid = {0xE1, 0x08, 0xE5, 0xDB, 0x13, 0x0D, 0x73, 0x47,
                                             0x94, 0x82, 0xE8, 0xC6, 0x9B, 0xF0, 0x43, 0x6C};
  // Layout keeps this order, so a value's index in the system rendering is its place here.
  event.system = {
      FakeValue::String(u"Microsoft-Windows-Winlogon"),
      FakeValue::Data(EvtVarTypeGuid, providerGuid),
      FakeValue::UInt16(line.eventId),
      FakeValue::Null(),                                   // qualifiers
      FakeValue::InPlace(EvtVarTypeByte, 4),               // level
      FakeValue::UInt16(1101),                             // task
      FakeValue::InPlace(EvtVarTypeByte, 0),               // opcode
      FakeValue::InPlace(EvtVarTypeHexInt64, 1ull << 61),  // keywords
      FakeValue::FileTime(line.fileTime),
      FakeValue::InPlace(EvtVarTypeUInt64, 4711),  // record number
      FakeValue::Null(),                           // activity
      FakeValue::Null(),                           // related activity
      FakeValue::UInt32(612),                      // process
      FakeValue::UInt32(700),                      // thread
      FakeValue::String(u"System"),
      FakeValue::String(u"HOST"),
      FakeValue::Sid(u"S-1-5-18"),
      FakeValue::InPlace(EvtVarTypeByte, 0),  // version
  };
  // A user text that parses as a SID becomes a SID value; any other text stays a string, so both
  // shapes can be scripted through Line.
  const bool isSid = ParseFakeSid(line.user).has_value();
  event.user = {FakeValue::UInt32(1),
                isSid ? FakeValue::Sid(line.user) : FakeValue::String(line.user)};
  return event;
}

void FakeEventLogApi::AddEvents(std::initializer_list<Line> lines) {
  // Events are appended at the end. Cursors are compared with the current size, so events added
  // after a query began still come back from its later EvtNext calls.
  for (const Line& line : lines) events.push_back(LogonEvent(line));
}

void FakeEventLogApi::FailNthCall(Call call, int n, uint32_t error) {
  failNth_[call][n] = error;
}

void FakeEventLogApi::FailCall(Call call, uint32_t error) {
  failEvery_[call] = error;
}

std::optional<uint32_t> FakeEventLogApi::Scripted(Call call) {
  // Every call is counted, whether it fails or not. The n-th-call script is checked before the
  // every-call one, so one call can fail with a different error.
  const int n = ++callCounts_[call];
  auto nth = failNth_[call].find(n);
  if (nth != failNth_[call].end()) return nth->second;
  auto every = failEvery_.find(call);
  if (every != failEvery_.end()) return every->second;
  return std::nullopt;
}

// --- Observation ---------------------------------------------------------------------------

int FakeEventLogApi::CountCalls(std::string_view prefix) const {
  int n = 0;
  // Matches a prefix of the recorded text, so "EvtRender(" counts size queries and fills alike.
  for (const auto& call : calls) n += call.starts_with(prefix) ? 1 : 0;
  return n;
}

int FakeEventLogApi::CallCount(Call call) const {
  const auto found = callCounts_.find(call);
  return found == callCounts_.end() ? 0 : found->second;
}

std::vector<std::string> FakeEventLogApi::Leaks() const {
  std::vector<std::string> leaks;
  for (const auto& [key, handle] : handles_) {
    // Render contexts are meant to be kept, so they are never leaks. Any other handle closed at
    // least once is not a leak either, even when its close was made to fail.
    const bool kept = handle.kind == Kind::SystemContext || handle.kind == Kind::UserContext;
    if (!kept && handle.closes == 0) leaks.push_back(handle.name + " not closed");
  }
  for (const auto& [key, buffer] : buffers_) {
    if (!buffer.freed) leaks.push_back(buffer.name + " not freed");
  }
  return leaks;
}

// --- Handles -------------------------------------------------------------------------------

EvtHandle FakeEventLogApi::NewHandle(Kind kind, std::string name, size_t cursor) {
  // Handles are made-up addresses 0x10, 0x20 and so on that are never dereferenced. Closed handles
  // stay in the map, so no value is handed out twice and double closes are seen.
  nextHandle_ += 0x10;
  handles_[nextHandle_] = Handle{kind, std::move(name), cursor, 0};
  return reinterpret_cast<EvtHandle>(nextHandle_);
}

FakeEventLogApi::Handle* FakeEventLogApi::Find(EvtHandle handle) {
  auto it = handles_.find(reinterpret_cast<uintptr_t>(handle));
  return it == handles_.end() ? nullptr : &it->second;
}

std::string FakeEventLogApi::NameOf(EvtHandle handle) {
  if (handle == nullptr) return "NULL";
  Handle* known = Find(handle);
  return known == nullptr ? "unknown" : known->name;
}

std::string FakeEventLogApi::NameOfBuffer(const void* memory) {
  if (memory == nullptr) return "NULL";
  auto it = buffers_.find(memory);
  return it == buffers_.end() ? "unknown" : it->second.name;
}

void FakeEventLogApi::SetLastError(uint32_t code) {
  lastError_ = code;
  // Only zero clears: after SetLastError(5) the next Evt call is flagged.
  cleared_ = code == 0;
}

void FakeEventLogApi::CheckCleared(const char* call) {
  // The flag is used up here, so each Evt call needs its own SetLastError(0). EvtClose, LocalAlloc
  // and LocalFree do not check it.
  if (!cleared_) problems.push_back(std::string(call) + " without the last error cleared");
  cleared_ = false;
}

void FakeEventLogApi::Record(std::string call) {
  if (sequence_ != nullptr) sequence_->Add("EventLog", call);
  calls.push_back(std::move(call));
}

bool FakeEventLogApi::FailWith(uint32_t error) {
  lastError_ = error;
  return false;
}

// --- EventLogApi ---------------------------------------------------------------------------

EvtHandle FakeEventLogApi::EvtQuery(EvtHandle session, const char16_t* path, const char16_t* query,
                                    uint32_t flags) {
  CheckCleared("EvtQuery");
  Record("EvtQuery(" + NameOf(session) + ", " + Utf8(path) + ", " + Utf8(query) + ", " +
         std::to_string(flags) + ")");
  // The text is kept before the scripted failure, so a test can check it even when EvtQuery fails.
  lastQueryText = query == nullptr ? u"" : query;
  if (auto error = Scripted(Call::EvtQuery)) {
    FailWith(*error);
    return nullptr;
  }
  return NewHandle(Kind::Query, "query" + std::to_string(++queries_), 0);
}

bool FakeEventLogApi::EvtNext(EvtHandle resultSet, uint32_t eventsSize, EvtHandle* out,
                              uint32_t timeout, uint32_t flags, uint32_t* returned) {
  CheckCleared("EvtNext");
  Record("EvtNext(" + NameOf(resultSet) + ", " + std::to_string(eventsSize) + ", " +
         (out == nullptr ? "NULL" : "events") + ", " + std::to_string(timeout) + ", " +
         std::to_string(flags) + ", " + (returned == nullptr ? "NULL" : "returned") + ")");
  if (auto error = Scripted(Call::EvtNext)) {
    if (returned != nullptr) *returned = 7;  // not to be trusted after a failure
    return FailWith(*error);
  }
  Handle* query = Find(resultSet);
  if (query == nullptr || query->kind != Kind::Query || query->closes != 0) {
    problems.push_back("EvtNext on " + NameOf(resultSet));
    return FailWith(WindowsError::InvalidHandle);
  }
  if (out == nullptr || returned == nullptr) return FailWith(WindowsError::InvalidParameter);
  // At the end the error is NoMoreItems and the count is left untouched.
  if (query->cursor >= events.size()) return FailWith(WindowsError::NoMoreItems);
  uint32_t n = 0;
  // Hands out up to eventsSize per call: with 3 events and eventsSize 2, the calls return 2, then
  // 1, then fail. Each handle is new, even for an event returned before.
  while (n < eventsSize && query->cursor < events.size()) {
    const size_t index = query->cursor++;
    out[n++] = NewHandle(Kind::Event, "event" + std::to_string(++eventHandles_), index);
  }
  *returned = n;
  return true;
}

EvtHandle FakeEventLogApi::EvtCreateRenderContext(uint32_t valuePathsCount,
                                                  const char16_t** valuePaths, uint32_t flags) {
  CheckCleared("EvtCreateRenderContext");
  Record("EvtCreateRenderContext(" + std::to_string(valuePathsCount) + ", " +
         (valuePaths == nullptr ? "NULL" : "paths") + ", " + std::to_string(flags) + ")");
  if (auto error = Scripted(Call::EvtCreateRenderContext)) {
    FailWith(*error);
    return nullptr;
  }
  // A context is kept for the life of the process: a second one of a kind is one too many,
  // as the code that would make one for every event shows.
  if (flags == EvtRenderContextSystem) {
    // The counter rises before the handle is made, so a second context is named systemContext2 and
    // still works.
    if (++systemContexts_ > 1)
      problems.push_back("a second system render context: one is made and kept");
    return NewHandle(Kind::SystemContext, "systemContext" + std::to_string(systemContexts_), 0);
  }
  if (flags == EvtRenderContextUser) {
    if (++userContexts_ > 1)
      problems.push_back("a second user render context: one is made and kept");
    return NewHandle(Kind::UserContext, "userContext" + std::to_string(userContexts_), 0);
  }
  // Any other flags value, including both flags together, fails; the value paths are never read.
  FailWith(WindowsError::InvalidParameter);
  return nullptr;
}

bool FakeEventLogApi::EvtRender(EvtHandle context, EvtHandle fragment, uint32_t flags,
                                uint32_t bufferSize, void* buffer, uint32_t* bufferUsed,
                                uint32_t* propertyCount) {
  CheckCleared("EvtRender");
  Record("EvtRender(" + NameOf(context) + ", " + NameOf(fragment) + ", " + std::to_string(flags) +
         ", " + std::to_string(bufferSize) + ", " + NameOfBuffer(buffer) + ")");
  const bool sizeCall = buffer == nullptr;
  // Size query and fill are scripted separately and told apart by the null buffer.
  if (auto error = Scripted(sizeCall ? Call::EvtRenderSize : Call::EvtRenderFill)) {
    return FailWith(*error);
  }
  Handle* ctx = Find(context);
  Handle* event = Find(fragment);
  if (ctx == nullptr || (ctx->kind != Kind::SystemContext && ctx->kind != Kind::UserContext) ||
      event == nullptr || event->kind != Kind::Event || event->closes != 0) {
    problems.push_back("EvtRender on " + NameOf(context) + ", " + NameOf(fragment));
    return FailWith(WindowsError::InvalidHandle);
  }
  if (flags != EvtRenderEventValues || bufferUsed == nullptr || propertyCount == nullptr) {
    return FailWith(WindowsError::InvalidParameter);
  }
  // The event handle's cursor is its event's index in `events`.
  const FakeEvent& scripted = events[event->cursor];
  const auto& values = ctx->kind == Kind::SystemContext ? scripted.system : scripted.user;
  const size_t needed = Layout(values, nullptr);
  *bufferUsed = static_cast<uint32_t>(needed);
  *propertyCount = static_cast<uint32_t>(values.size());
  // Both outputs are set before this check, so a size query with bufferSize 0 fails with
  // InsufficientBuffer yet reports the bytes and count needed. An empty value list needs 0 and
  // succeeds at once.
  if (bufferSize < needed) return FailWith(WindowsError::InsufficientBuffer);
  if (!sizeCall) {
    auto it = buffers_.find(buffer);
    // A fill has to go into a LocalAlloc block that is not freed and holds at least bufferSize
    // bytes; otherwise the problem is noted.
    if (it == buffers_.end() || it->second.freed || it->second.storage.size() * 8 < bufferSize) {
      problems.push_back("EvtRender into a buffer not from LocalAlloc of that size");
    }
  }
  Layout(values, static_cast<uint8_t*>(buffer));
  return true;
}

bool FakeEventLogApi::EvtClose(EvtHandle object) {
  Record("EvtClose(" + NameOf(object) + ")");
  Handle* handle = Find(object);
  if (handle == nullptr) {
    problems.push_back("EvtClose of an unknown handle");
    return FailWith(WindowsError::InvalidHandle);
  }
  // Counted before the scripted failure, so a failed close still counts as the caller's close.
  if (++handle->closes > 1) problems.push_back(handle->name + " closed twice");
  if (auto error = Scripted(Call::EvtClose)) return FailWith(*error);
  return true;
}

void* FakeEventLogApi::LocalAlloc(uint32_t flags, size_t bytes) {
  Record("LocalAlloc(" + std::to_string(flags) + ", " + std::to_string(bytes) + ")");
  if (auto error = Scripted(Call::LocalAlloc)) {
    lastError_ = *error;
    return nullptr;
  }
  // Allocates one word more than the aligned size, so 13 bytes give 3 words, filled with a fixed
  // non-zero pattern that keeps unwritten bytes from being zero. Freed buffers stay in the map, so
  // names are never reused.
  Buffer buffer{"buffer" + std::to_string(buffers_.size() + 1),
                std::vector<uint64_t>(Align8(bytes) / 8 + 1, 0xCDCDCDCDCDCDCDCDull), false};
  // The vector's storage moves with it into the map, so this key keeps pointing at the block.
  const void* key = buffer.storage.data();
  buffers_.emplace(key, std::move(buffer));
  return const_cast<void*>(key);
}

void* FakeEventLogApi::LocalFree(void* memory) {
  Record("LocalFree(" + NameOfBuffer(memory) + ")");
  auto it = buffers_.find(memory);
  if (it == buffers_.end()) {
    problems.push_back("LocalFree of an unknown buffer");
    return memory;
  }
  if (it->second.freed) problems.push_back(it->second.name + " freed twice");
  // Marked before the scripted failure, so a failed free still counts as the caller's release. As
  // with LocalFree, failure gives the memory back and success gives null.
  it->second.freed = true;
  if (auto error = Scripted(Call::LocalFree)) {
    lastError_ = *error;
    return memory;
  }
  return nullptr;
}

}  // namespace zandrel
