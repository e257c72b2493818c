#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/Failures.h"

namespace zandrel {

// Failures of the event log, sorted by the Windows error code of the failing call.
class EventLogFailure : public Failure {
 public:
  enum class Kind {
    AccessDenied,
    LogNotFound,
    InvalidData,
    Cancelled,
    ReadingFailure,
    ProviderDisabled,
    Generic
  };
  EventLogFailure(Kind kind, uint32_t code, const std::string& what)
      : Failure(WithWindowsError(what, code)), kind_(kind), code_(code) {}
  Kind GetKind() const { return kind_; }
  uint32_t Code() const { return code_; }

 private:
  Kind kind_;
  uint32_t code_;
};

// The two kinds that the main flow reports to the user.
class AccessDeniedError : public EventLogFailure {
 public:
  AccessDeniedError(uint32_t code, const std::string& what)
      : EventLogFailure(Kind::AccessDenied, code, what) {}
};

class LogNotFoundError : public EventLogFailure {
 public:
  LogNotFoundError(uint32_t code, const std::string& what)
      : EventLogFailure(Kind::LogNotFound, code, what) {}
};

}  // namespace zandrel
