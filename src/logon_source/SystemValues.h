#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "logon_source/EventLogApi.h"
#include "platform/culture/DateTime.h"
#include "platform/culture/LocaleServices.h"

namespace zandrel {

// The two system values of an event that the tool uses.
struct SystemValues {
  std::optional<DateTime> creationTime;  // local
  std::optional<uint16_t> eventId;
};

// Converts the rendered system values, which stand in EVT_SYSTEM_PROPERTY_ID order. Each of
// the first 18 must be absent (EvtVarTypeNull) or of its index's type, else InvalidDataError;
// the rest are ignored. A creation time beyond year 9999 throws OutOfRangeError.
SystemValues DecodeSystemValues(std::span<const EvtVariant> values, const LocaleServices& locale);

}  // namespace zandrel
