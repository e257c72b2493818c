#pragma once

#include <cstdint>

namespace zandrel {

// A standard handle as GetStdHandle gives it; 0 and -1 are no handle.
using ConsoleHandle = std::intptr_t;

// The kernel32 console calls the console services make, one to one, so that a scripted fake
// can stand in for them. Results and error codes are the Windows ones.
class ConsoleApi {
 public:
  static constexpr int32_t StdInputHandle = -10;
  static constexpr int32_t StdOutputHandle = -11;
  static constexpr int32_t StdErrorHandle = -12;
  static constexpr ConsoleHandle InvalidHandle = -1;
  // CP_UTF8, the output code page whose text needs no conversion call.
  static constexpr uint32_t Utf8CodePage = 65001;

  virtual ~ConsoleApi() = default;

  virtual ConsoleHandle GetStdHandle(int32_t which) = 0;
  virtual uint32_t GetConsoleOutputCP() = 0;
  // As the Windows calls: a null output with size 0 asks for the length; 0 means failure.
  virtual int WideCharToMultiByte(uint32_t codePage, uint32_t flags, const char16_t* text,
                                  int length, char* out, int outSize) = 0;
  virtual bool WriteFile(ConsoleHandle handle, const void* bytes, uint32_t size,
                         uint32_t* written) = 0;
  virtual bool ReadFile(ConsoleHandle handle, void* buffer, uint32_t size, uint32_t* read) = 0;
  // Only the attribute word of CONSOLE_SCREEN_BUFFER_INFO is used.
  virtual bool GetConsoleScreenBufferInfo(ConsoleHandle handle, uint16_t* attributes) = 0;
  virtual bool SetConsoleTextAttribute(ConsoleHandle handle, uint16_t attributes) = 0;
  virtual uint32_t GetLastError() = 0;
};

}  // namespace zandrel
