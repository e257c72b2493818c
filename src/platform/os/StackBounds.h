#pragma once

#include <cstdint>

namespace zandrel {

// The lowest address of the calling thread's stack (stacks grow downwards).
uintptr_t CurrentThreadStackLowerEnd();

}  // namespace zandrel
