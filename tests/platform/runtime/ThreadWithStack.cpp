/*
 * Reaches a chosen depth on a fresh thread by recursing in frames of about 1 KiB until less than
 * bytesLeft lies between the frame and the stack's lower end, then runs the body there.
 */
#include "platform/runtime/ThreadWithStack.h"

#include <cstdint>

#include "platform/os/StackBounds.h"

namespace zandrel::testing {

namespace {

void Descend(uintptr_t lowerEnd, std::size_t bytesLeft, const std::function<void()>& body) {
  volatile char frame[1024];
  frame[0] = 0;
  // The stack grows down, so this is the room still below the frame.
  if (reinterpret_cast<uintptr_t>(&frame[0]) - lowerEnd > bytesLeft) {
    Descend(lowerEnd, bytesLeft, body);
  } else {
    body();
  }
  frame[1] = frame[0];  // keeps the frame alive across the call
}

}  // namespace

void RunWithStackLeft(std::size_t bytesLeft, const std::function<void()>& body) {
  // The extra MiB is the stack Descend uses up before body runs.
  RunOnThreadWithStack(1024 * 1024 + bytesLeft,
                       [&] { Descend(CurrentThreadStackLowerEnd(), bytesLeft, body); });
}

}  // namespace zandrel::testing
