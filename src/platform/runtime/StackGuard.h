#pragma once

namespace zandrel {

// Throws InsufficientStackError unless at least 128 KiB of the calling thread's stack remain
// below the current position. Always throws on a thread whose stack is 128 KiB or smaller.
void EnsureSufficientExecutionStack();

}  // namespace zandrel
