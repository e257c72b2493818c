#pragma once

#include <cstddef>
#include <functional>

namespace zandrel::testing {

// Runs body on a new thread whose whole stack is stackBytes, waits for it, and rethrows
// whatever body threw. Some systems (Wine) give every thread a larger stack than asked for.
void RunOnThreadWithStack(std::size_t stackBytes, const std::function<void()>& body);

// The whole stack of the calling thread, in bytes.
std::size_t CurrentThreadStackSize();

// Runs body on a thread of its own at a depth where just under bytesLeft of the stack remain
// below the current position; rethrows whatever body threw.
void RunWithStackLeft(std::size_t bytesLeft, const std::function<void()>& body);

}  // namespace zandrel::testing
