#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/Failures.h"

namespace zandrel {

// The account lookup could not name an identifier. The logon event reader absorbs it and
// keeps the identifier's text; it is never an event-log failure, whatever its code.
class AccountLookupFailure : public Failure {
 public:
  AccountLookupFailure(const std::string& what, uint32_t code)
      : Failure(WithWindowsError(what, code)), code_(code) {}
  uint32_t Code() const { return code_; }

 private:
  uint32_t code_;
};

}  // namespace zandrel
