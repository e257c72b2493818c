/*
 * Keeps one error code per thread, starting at 0, which the two calls read and set.
 */
#include "platform/posix/ThreadLastError.h"

namespace zandrel::posix {

namespace {
thread_local uint32_t lastError = 0;
}  // namespace

uint32_t GetThreadLastError() {
  return lastError;
}

void SetThreadLastError(uint32_t code) {
  lastError = code;
}

}  // namespace zandrel::posix
