#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zandrel::posix {

// One value as EvtRender gives it: a type code (EvtVarType) and the content that the type uses:
// `number` for the numeric and FILETIME types, `text` for a string, `bytes` for a SID or a GUID.
struct LoggedValue {
  uint32_t type = 0;  // EvtVarTypeNull: absent
  uint64_t number = 0;
  std::u16string text;
  std::vector<uint8_t> bytes;
};

// Index of each system value, in EVT_SYSTEM_PROPERTY_ID order.
enum SystemValue : size_t {
  SystemProviderName,
  SystemProviderGuid,
  SystemEventId,
  SystemQualifiers,
  SystemLevel,
  SystemTask,
  SystemOpcode,
  SystemKeywords,
  SystemTimeCreated,
  SystemEventRecordId,
  SystemActivityId,
  SystemRelatedActivityId,
  SystemProcessId,
  SystemThreadId,
  SystemChannel,
  SystemComputer,
  SystemUserId,
  SystemVersion,
  SystemValueCount
};

// An event of a log file, its values ready to render.
struct LoggedEvent {
  std::array<LoggedValue, SystemValueCount> system;
  std::vector<LoggedValue> user;
};

}  // namespace zandrel::posix
