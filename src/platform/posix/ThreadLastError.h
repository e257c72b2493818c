#pragma once

#include <cstdint>

namespace zandrel::posix {

// The calling thread's last error, as GetLastError/SetLastError keep it on Windows: one value per
// thread, shared by every call of the stand-in.
uint32_t GetThreadLastError();
void SetThreadLastError(uint32_t code);

}  // namespace zandrel::posix
