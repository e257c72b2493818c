#pragma once

#include "platform/runtime/Failures.h"

namespace zandrel {

// A value handed over as "any type" is not of the type the receiver needs.
class InvalidCastError : public Failure {
 public:
  using Failure::Failure;
};

}  // namespace zandrel
