/*
 * Finds the lowest address of the calling thread's stack from its pthread attributes, giving 0
 * when they cannot be read.
 */
#include "platform/os/StackBounds.h"

#include <pthread.h>

#include <cstddef>

namespace zandrel {

uintptr_t CurrentThreadStackLowerEnd() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* address = nullptr;
  size_t size = 0;
  const int rc = pthread_attr_getstack(&attr, &address, &size);
  // The attributes are destroyed before the result is checked, so neither outcome leaks them.
  pthread_attr_destroy(&attr);
  return rc == 0 ? reinterpret_cast<uintptr_t>(address) : 0;
}

}  // namespace zandrel
