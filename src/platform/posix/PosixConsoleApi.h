#pragma once

#include <cstddef>
#include <map>

#include "platform/os/ConsoleApi.h"

namespace zandrel {

// The console calls on Linux. The standard handles stand for the file descriptors 0, 1 and 2
// (a closed descriptor gives handle 0, like a missing standard handle); the output code page
// is 65001. A terminal acts as a console screen buffer that starts with the attribute 0x07 and
// shows a foreground colour as an ANSI SGR sequence; anything else is no screen buffer, so
// redirected output carries no escape codes. Whether a descriptor is open and a terminal is
// learned at its first use and kept, so writing a row makes no descriptor queries. A
// zero-length write to a descriptor open for writing succeeds without reaching it, as on
// Windows. errno values come back as the nearest Windows error codes; a write to a pipe nobody
// reads gives 232.
class PosixConsoleApi : public ConsoleApi {
 public:
  // Ignores SIGPIPE for the process: a closed pipe must be an error code, not the end.
  PosixConsoleApi();

  // Handles are descriptors moved clear of 0 and -1, which mean "no handle".
  static ConsoleHandle HandleOf(int fd) { return fd + HandleBias; }
  static int DescriptorOf(ConsoleHandle handle) { return static_cast<int>(handle - HandleBias); }

  ConsoleHandle GetStdHandle(int32_t which) override;
  uint32_t GetConsoleOutputCP() override;
  int WideCharToMultiByte(uint32_t codePage, uint32_t flags, const char16_t* text, int length,
                          char* out, int outSize) override;
  bool WriteFile(ConsoleHandle handle, const void* bytes, uint32_t size,
                 uint32_t* written) override;
  bool ReadFile(ConsoleHandle handle, void* buffer, uint32_t size, uint32_t* read) override;
  bool GetConsoleScreenBufferInfo(ConsoleHandle handle, uint16_t* attributes) override;
  bool SetConsoleTextAttribute(ConsoleHandle handle, uint16_t attributes) override;
  uint32_t GetLastError() override;

 private:
  static constexpr ConsoleHandle HandleBias = 100;

  struct DescriptorFacts {
    bool open = false;
    bool terminal = false;
  };

  // Learned at the first use of the descriptor: nothing closes or reopens the standard
  // descriptors under a running program.
  const DescriptorFacts& Facts(int fd);
  // The descriptor a handle stands for, or -1 with the last error set (6); whether it is open
  // is left to the call that uses it.
  int Descriptor(ConsoleHandle handle);
  // As Descriptor, and -1 with 6 unless the descriptor is a terminal.
  int Terminal(ConsoleHandle handle);
  bool Fail(uint32_t error);
  bool WriteAll(int fd, const char* bytes, std::size_t size, uint32_t* written);

  std::map<int, DescriptorFacts> facts_;
  uint32_t lastError_ = 0;
  // The terminal's attribute as the last SetConsoleTextAttribute left it.
  uint16_t attributes_ = 0x07;
};

}  // namespace zandrel
