#include "logon_source/SystemValues.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "logon_source/FileTime.h"
#include "platform/runtime/Failures.h"

namespace zandrel {

namespace {

// The type of each system value, by EVT_SYSTEM_PROPERTY_ID.
constexpr uint32_t kSystemValueTypes[] = {
    EvtVarTypeString,    // provider name
    EvtVarTypeGuid,      // provider GUID
    EvtVarTypeUInt16,    // event identifier
    EvtVarTypeUInt16,    // qualifiers
    EvtVarTypeByte,      // level
    EvtVarTypeUInt16,    // task
    EvtVarTypeByte,      // opcode
    EvtVarTypeHexInt64,  // keywords
    EvtVarTypeFileTime,  // creation time
    EvtVarTypeUInt64,    // record number
    EvtVarTypeGuid,      // activity
    EvtVarTypeGuid,      // related activity
    EvtVarTypeUInt32,    // process identifier
    EvtVarTypeUInt32,    // thread identifier
    EvtVarTypeString,    // channel
    EvtVarTypeString,    // computer
    EvtVarTypeSid,       // user
    EvtVarTypeByte,      // version
};
constexpr size_t kEventIdIndex = 2;
constexpr size_t kTimeCreatedIndex = 8;

}  // namespace

SystemValues DecodeSystemValues(std::span<const EvtVariant> values, const LocaleServices& locale) {
  const size_t checked = std::min(values.size(), std::size(kSystemValueTypes));
  for (size_t i = 0; i < checked; ++i) {
    if (values[i].type != EvtVarTypeNull && values[i].type != kSystemValueTypes[i]) {
      throw InvalidDataError("System value " + std::to_string(i) + " of unexpected type " +
                             std::to_string(values[i].type));
    }
  }
  SystemValues result;
  if (checked > kEventIdIndex && values[kEventIdIndex].type != EvtVarTypeNull) {
    result.eventId = values[kEventIdIndex].uint16Val;
  }
  if (checked > kTimeCreatedIndex && values[kTimeCreatedIndex].type != EvtVarTypeNull) {
    result.creationTime = locale.ToLocal(FileTimeToUtc(values[kTimeCreatedIndex].fileTimeVal));
  }
  return result;
}

}  // namespace zandrel
