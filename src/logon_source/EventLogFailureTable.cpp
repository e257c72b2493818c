#include "logon_source/EventLogFailureTable.h"

namespace zandrel {

EventLogFailure::Kind EventLogFailureKind(uint32_t code) {
  using Kind = EventLogFailure::Kind;
  switch (code) {
    case 5:  // ERROR_ACCESS_DENIED
      return Kind::AccessDenied;
    case 2:      // ERROR_FILE_NOT_FOUND
    case 3:      // ERROR_PATH_NOT_FOUND
    case 15002:  // ERROR_EVT_PUBLISHER_METADATA_NOT_FOUND
    case 15007:  // ERROR_EVT_CHANNEL_NOT_FOUND
    case 15027:  // ERROR_EVT_MESSAGE_NOT_FOUND
    case 15028:  // ERROR_EVT_MESSAGE_ID_NOT_FOUND
      return Kind::LogNotFound;
    case 13:     // ERROR_INVALID_DATA
    case 15005:  // ERROR_EVT_INVALID_EVENT_DATA
      return Kind::InvalidData;
    case 1223:  // ERROR_CANCELLED
    case 1818:  // RPC_S_CALL_CANCELLED
      return Kind::Cancelled;
    case 15011:  // ERROR_EVT_QUERY_RESULT_STALE
    case 15012:  // ERROR_EVT_QUERY_RESULT_INVALID_POSITION
      return Kind::ReadingFailure;
    case 15037:  // ERROR_EVT_PUBLISHER_DISABLED
      return Kind::ProviderDisabled;
    default:
      return Kind::Generic;
  }
}

void ThrowEventLogFailure(uint32_t code, const std::string& what) {
  const EventLogFailure::Kind kind = EventLogFailureKind(code);
  switch (kind) {
    case EventLogFailure::Kind::AccessDenied:
      throw AccessDeniedError(code, what);
    case EventLogFailure::Kind::LogNotFound:
      throw LogNotFoundError(code, what);
    default:
      throw EventLogFailure(kind, code, what);
  }
}

}  // namespace zandrel
