#pragma once

#include <cstdint>
#include <string>

#include "logon_source/EventLogFailure.h"

namespace zandrel {

// The failure kind of a Windows error code from a failing event-log call.
EventLogFailure::Kind EventLogFailureKind(uint32_t code);

// Throws the failure of that kind: AccessDeniedError, LogNotFoundError or EventLogFailure.
// `what` names the failed call ("EvtQuery failed").
[[noreturn]] void ThrowEventLogFailure(uint32_t code, const std::string& what);

}  // namespace zandrel
