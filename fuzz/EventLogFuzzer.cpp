// Any query text over any System.xml through the event-log calls, as the logon reader uses them:
// EvtQuery, EvtNext until it ends, EvtRender of every event in both contexts, EvtClose. The query
// is refused exactly when its parse is; every event renders in the documented layout; the events
// come in record order, every event of the log once; reading backwards gives the same events in
// reverse; a query selects exactly the events of the whole log that its filter accepts, in the
// same order; and every string value is text that XML allows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "EventLogFolder.h"
#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "logon_source/EventLogApi.h"
#include "platform/os/WindowsError.h"
#include "platform/posix/EventLogReader.h"
#include "platform/posix/EventQueryText.h"
#include "platform/posix/LoggedEvent.h"
#include "platform/posix/PosixEventLogApi.h"
#include "platform/posix/SidFromText.h"
#include "platform/runtime/Utf.h"

namespace zandrel::fuzz {
namespace {

// The type each system value has when it is present, in EVT_SYSTEM_PROPERTY_ID order.
constexpr uint32_t SystemTypes[posix::SystemValueCount] = {
    EvtVarTypeString, EvtVarTypeGuid, EvtVarTypeUInt16,   EvtVarTypeUInt16,   EvtVarTypeByte,
    EvtVarTypeUInt16, EvtVarTypeByte, EvtVarTypeHexInt64, EvtVarTypeFileTime, EvtVarTypeUInt64,
    EvtVarTypeGuid,   EvtVarTypeGuid, EvtVarTypeUInt32,   EvtVarTypeUInt32,   EvtVarTypeString,
    EvtVarTypeString, EvtVarTypeSid,  EvtVarTypeByte,
};

bool Same(const posix::LoggedValue& a, const posix::LoggedValue& b) {
  return a.type == b.type && a.number == b.number && a.text == b.text && a.bytes == b.bytes;
}

bool Same(const posix::LoggedEvent& a, const posix::LoggedEvent& b) {
  if (a.user.size() != b.user.size()) return false;
  for (size_t i = 0; i < a.system.size(); ++i) {
    if (!Same(a.system[i], b.system[i])) return false;
  }
  for (size_t i = 0; i < a.user.size(); ++i) {
    if (!Same(a.user[i], b.user[i])) return false;
  }
  return true;
}

// Whether the text is whole UTF-16 of characters XML allows: no unpaired surrogate, no C0
// control but tab, line feed and carriage return, neither U+FFFE nor U+FFFF.
bool IsXmlText(const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      ++i;
    } else if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') ||
               (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
      return false;
    }
  }
  return true;
}

// Copies one rendered value out of the buffer [begin, end), checking that what it points to
// lies inside.
posix::LoggedValue ValueOf(const EvtVariant& variant, const uint8_t* begin, const uint8_t* end) {
  posix::LoggedValue value;
  value.type = variant.type;
  const auto* data = static_cast<const uint8_t*>(variant.pointerVal);
  const auto inside = [&](size_t bytes) {
    return data != nullptr && data >= begin && data <= end &&
           static_cast<size_t>(end - data) >= bytes;
  };
  switch (variant.type) {
    case EvtVarTypeNull:
      break;
    case EvtVarTypeString: {
      Require(inside(2) && reinterpret_cast<uintptr_t>(data) % 2 == 0,
              "a string lies in the buffer");
      const auto* text = reinterpret_cast<const char16_t*>(data);
      size_t length = 0;
      while (text[length] != u'\0') {
        ++length;
        Require(inside(2 * (length + 1)), "a string ends in the buffer");
      }
      value.text.assign(text, length);
      Require(IsXmlText(value.text), "a string holds only characters that XML allows");
      break;
    }
    case EvtVarTypeGuid:
      Require(inside(16), "a GUID lies in the buffer");
      value.bytes.assign(data, data + 16);
      break;
    case EvtVarTypeSid: {
      Require(inside(8), "a SID lies in the buffer");
      const size_t size = posix::SidSize(data);
      Require(size != 0 && inside(size), "a SID is whole and lies in the buffer");
      value.bytes.assign(data, data + size);
      break;
    }
    case EvtVarTypeByte:
      value.number = variant.byteVal;
      break;
    case EvtVarTypeUInt16:
      value.number = variant.uint16Val;
      break;
    case EvtVarTypeUInt32:
      value.number = variant.uint32Val;
      break;
    case EvtVarTypeUInt64:
    case EvtVarTypeHexInt64:
    case EvtVarTypeFileTime:
      value.number = variant.uint64Val;
      break;
    default:
      Require(false, "a value has a type the stand-in renders");
  }
  return value;
}

// The values of the event in the context, through a size call and a fill.
std::vector<posix::LoggedValue> Render(EventLogApi& api, EvtHandle context, EvtHandle event) {
  uint32_t used = 0;
  uint32_t count = 0;
  const bool sized = api.EvtRender(context, event, EvtRenderEventValues, 0, nullptr, &used, &count);
  if (sized) {
    Require(used == 0 && count == 0, "only an empty rendering fits no buffer");
    return {};
  }
  Require(api.GetLastError() == WindowsError::InsufficientBuffer,
          "the size call asks for a buffer");
  Require(used >= count * sizeof(EvtVariant), "the size holds the variants");
  void* buffer = api.LocalAlloc(LmemFixed, used);
  Require(buffer != nullptr, "the render buffer is allocated");
  uint32_t usedAgain = 0;
  uint32_t countAgain = 0;
  Require(
      api.EvtRender(context, event, EvtRenderEventValues, used, buffer, &usedAgain, &countAgain) &&
          usedAgain == used && countAgain == count,
      "the event renders into the size it asked for");
  const auto* begin = static_cast<const uint8_t*>(buffer);
  std::vector<posix::LoggedValue> values;
  for (uint32_t i = 0; i < count; ++i) {
    EvtVariant variant;
    std::memcpy(&variant, begin + i * sizeof(EvtVariant), sizeof variant);
    Require(variant.count == 0 || variant.type == EvtVarTypeString,
            "only a string counts its characters");
    values.push_back(ValueOf(variant, begin, begin + used));
  }
  api.LocalFree(buffer);
  return values;
}

struct Reading {
  std::vector<posix::LoggedEvent> events;
  // The last error that ended it, of EvtQuery or of EvtNext: 259 when every event was read.
  uint32_t end = 0;
};

// The whole reading of a query, as far as it goes.
Reading Read(const std::u16string* query, uint32_t flags, uint32_t batch) {
  PosixEventLogApi api;
  const EvtHandle results =
      api.EvtQuery(nullptr, u"System", query == nullptr ? nullptr : query->c_str(), flags);
  if (results == nullptr) {
    Require(api.GetLastError() != 0 && api.GetLastError() != WindowsError::NoMoreItems,
            "a failing EvtQuery tells why");
    return Reading{{}, api.GetLastError()};
  }
  const EvtHandle system = api.EvtCreateRenderContext(0, nullptr, EvtRenderContextSystem);
  const EvtHandle user = api.EvtCreateRenderContext(0, nullptr, EvtRenderContextUser);
  Require(system != nullptr && user != nullptr, "the render contexts are made");
  Reading reading;
  std::vector<EvtHandle> handles(batch);
  for (;;) {
    uint32_t returned = 0;
    if (!api.EvtNext(results, batch, handles.data(), Infinite, 0, &returned)) {
      reading.end = api.GetLastError();
      Require(reading.end != 0, "a failing EvtNext tells why");
      break;
    }
    Require(returned >= 1 && returned <= batch, "EvtNext hands out 1 to batch events");
    for (uint32_t i = 0; i < returned; ++i) {
      posix::LoggedEvent event;
      const auto systemValues = Render(api, system, handles[i]);
      Require(systemValues.size() == posix::SystemValueCount, "all system values are rendered");
      for (size_t v = 0; v < systemValues.size(); ++v) {
        Require(systemValues[v].type == EvtVarTypeNull || systemValues[v].type == SystemTypes[v],
                "a system value has its type or is absent");
        event.system[v] = systemValues[v];
      }
      event.user = Render(api, user, handles[i]);
      for (const auto& value : event.user) {
        Require(value.type == EvtVarTypeString || value.type == EvtVarTypeSid ||
                    value.type == EvtVarTypeNull,
                "a user value is a string or a SID");
      }
      reading.events.push_back(std::move(event));
      Require(api.EvtClose(handles[i]), "an event handle closes");
      Require(!api.EvtClose(handles[i]) && api.GetLastError() == WindowsError::InvalidHandle,
              "a closed event handle does not close again");
    }
  }
  if (reading.end == WindowsError::NoMoreItems) {
    uint32_t returned = 0;
    Require(!api.EvtNext(results, batch, handles.data(), Infinite, 0, &returned) &&
                api.GetLastError() == WindowsError::NoMoreItems,
            "the end of the results stays the end");
  }
  Require(api.EvtClose(system) && api.EvtClose(user) && api.EvtClose(results),
          "the query and the contexts close");
  return reading;
}

}  // namespace
}  // namespace zandrel::fuzz

// The input: the batch size, then the query text (UTF-8) up to the first NUL byte, then the
// System.xml. Without a NUL the whole input is the log, read with the query "*".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zandrel;
  using zandrel::fuzz::Require;
  fuzz::FuzzInput input(data, size);
  const uint32_t batch = input.Byte() % 64 + 1;
  const std::string_view rest = input.RestAsBytes();
  const size_t nul = rest.find('\0');
  const std::u16string query =
      nul == std::string_view::npos ? u"*" : Utf8ToUtf16(rest.substr(0, nul));
  fuzz::EventLogFolder::Instance().Write(
      "System.xml", nul == std::string_view::npos ? rest : rest.substr(nul + 1));

  // The query as the API sees it: up to its first NUL.
  const std::u16string terminated = query.substr(0, query.find(u'\0'));
  const auto filter = posix::ParseEventQueryText(terminated, u"System");
  if (!filter) {
    PosixEventLogApi api;
    Require(api.EvtQuery(nullptr, u"System", terminated.c_str(), EvtQueryChannelPath) == nullptr &&
                api.GetLastError() == WindowsError::EvtInvalidQuery,
            "a query that does not parse is refused as invalid");
    return 0;
  }
  const auto forward = fuzz::Read(&terminated, EvtQueryChannelPath, batch);
  const auto backward =
      fuzz::Read(&terminated, EvtQueryChannelPath | EvtQueryReverseDirection, batch);
  const auto all = fuzz::Read(nullptr, EvtQueryChannelPath, batch);
  // A forward reading may find a fault only on its way, a backward one before the first event.
  Require(forward.end == backward.end && forward.end == all.end,
          "every query of a log ends in the same way");
  if (forward.end != WindowsError::NoMoreItems) return 0;

  Require(backward.events.size() == forward.events.size(), "backwards gives as many events");
  for (size_t i = 0; i < forward.events.size(); ++i) {
    Require(fuzz::Same(forward.events[i], backward.events[backward.events.size() - 1 - i]),
            "backwards gives the same events in reverse");
  }
  // Record numbers never go down: an event without one takes its predecessor's in the file, so
  // only the events that have one tell the order, and a log read as it stands (one the query
  // took to be in order already) gives them in file order.
  uint64_t lastRecord = 0;
  for (const auto& event : all.events) {
    const posix::LoggedValue& record = event.system[posix::SystemEventRecordId];
    if (record.type == EvtVarTypeNull) continue;
    Require(record.number >= lastRecord, "the events come in ascending record number");
    lastRecord = record.number;
  }
  std::unique_ptr<posix::EventLogReader> reader;
  Require(posix::EventLogReader::Open(u"System", reader) == 0, "the log opens for the reader");
  size_t inFile = 0;
  posix::LoggedEvent event;
  uint32_t result = 0;
  while ((result = reader->Next(event)) == 0) ++inFile;
  Require(result == WindowsError::NoMoreItems && inFile == all.events.size(),
          "the query gives every event of the log once");

  std::vector<const posix::LoggedEvent*> selected;
  for (const auto& event : all.events) {
    if ((*filter)(event)) selected.push_back(&event);
  }
  Require(selected.size() == forward.events.size(), "the query selects what its filter accepts");
  for (size_t i = 0; i < selected.size(); ++i) {
    Require(fuzz::Same(*selected[i], forward.events[i]),
            "the query selects what its filter accepts, in the same order");
  }
  return 0;
}
