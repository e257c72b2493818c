/*
 * Sorts the Windows error code of a failing event-log call into a failure kind and throws the
 * matching exception. EventLogFailureKind does the sorting, and ThrowEventLogFailure uses it to
 * pick the subclass. Callers can therefore catch AccessDeniedError and LogNotFoundError by type,
 * and every other kind as a plain EventLogFailure.
 */
#include "logon_source/EventLogFailureTable.h"

#include "platform/os/WindowsError.h"

namespace zandrel {

EventLogFailure::Kind EventLogFailureKind(uint32_t code) {
  using Kind = EventLogFailure::Kind;
  // Any code not listed, success included, falls to Generic; missing channels, publishers and
  // messages all count as a missing log.
  switch (code) {
    case WindowsError::AccessDenied:
      return Kind::AccessDenied;
    case WindowsError::FileNotFound:
    case WindowsError::PathNotFound:
    case WindowsError::EvtPublisherMetadataNotFound:
    case WindowsError::EvtChannelNotFound:
    case WindowsError::EvtMessageNotFound:
    case WindowsError::EvtMessageIdNotFound:
      return Kind::LogNotFound;
    case WindowsError::InvalidData:
    case WindowsError::EvtInvalidEventData:
      return Kind::InvalidData;
    case WindowsError::Cancelled:
    case WindowsError::RpcCallCancelled:
      return Kind::Cancelled;
    case WindowsError::EvtQueryResultStale:
    case WindowsError::EvtQueryResultInvalidPosition:
      return Kind::ReadingFailure;
    case WindowsError::EvtPublisherDisabled:
      return Kind::ProviderDisabled;
    default:
      return Kind::Generic;
  }
}

void ThrowEventLogFailure(uint32_t code, const std::string& what) {
  const EventLogFailure::Kind kind = EventLogFailureKind(code);
  // Only the two kinds the main flow reports get their own type; the rest carry their kind in the
  // base class.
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
