/*
 * Throws when the current stack position is within 128 KiB above the thread's lowest stack
 * address.
 */
#include "platform/runtime/StackGuard.h"

#include <cstdint>

#include "platform/os/StackBounds.h"
#include "platform/runtime/Failures.h"

namespace zandrel {

namespace {

constexpr uintptr_t kRequiredStack = 128 * 1024;

}  // namespace

void EnsureSufficientExecutionStack() {
  // Worked out once per thread, on its first call; when the bounds are unknown the lower end is
  // taken as 0.
  thread_local const uintptr_t limit = CurrentThreadStackLowerEnd() + kRequiredStack;
  // The address of a local marks the current position; volatile keeps it in memory.
  volatile char marker = 0;
  const auto position = reinterpret_cast<uintptr_t>(&marker);
  if (position < limit) throw InsufficientStackError();
}

}  // namespace zandrel
