/*
 * Gives the lowest address of the calling thread's stack, as Windows reports it.
 */
#include "platform/os/StackBounds.h"

#include <windows.h>

namespace zandrel {

uintptr_t CurrentThreadStackLowerEnd() {
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return static_cast<uintptr_t>(low);
}

}  // namespace zandrel
