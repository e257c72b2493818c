/*
 * Declares the kernel32-backed ConsoleApi; every override forwards with only type conversions.
 */
#pragma once

#include "platform/os/ConsoleApi.h"

namespace zandrel {

// The console calls, forwarded to kernel32 as they are.
class Win32ConsoleApi : public ConsoleApi {
 public:
  ConsoleHandle GetStdHandle(int32_t which) override;
  uint32_t GetConsoleOutputCP() override;
  int WideCharToMultiByte(uint32_t codePage, uint32_t flags, const char16_t* text, int length,
                          char* out, int outSize) override;
  // written and read may be null; failure is reported by the bool while the count is still set.
  bool WriteFile(ConsoleHandle handle, const void* bytes, uint32_t size,
                 uint32_t* written) override;
  bool ReadFile(ConsoleHandle handle, void* buffer, uint32_t size, uint32_t* read) override;
  bool GetConsoleScreenBufferInfo(ConsoleHandle handle, uint16_t* attributes) override;
  bool SetConsoleTextAttribute(ConsoleHandle handle, uint16_t attributes) override;
  uint32_t GetLastError() override;
};

}  // namespace zandrel
