#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/ConsoleApi.h"

namespace zandrel {

// The tool's whole user interface: lines out on standard output in the console output code
// page, the foreground colour, and one line in.
//
// Output opens at the first write: a missing standard output, or one that refuses a
// zero-length write, drops every later write silently. Text goes out through a 256-character
// buffer, so a long line takes several WriteFile calls. A closed pipe (109, 232, 233) drops the
// text silently; any other write or read error throws IoError with its code. Input opens at
// the first read and is read through one block of 4096 bytes; its text is never kept.
class Console {
 public:
  explicit Console(ConsoleApi& api);

  // The text and CR LF; the bytes reach the handle before the call returns.
  void WriteLine(std::u16string_view text);
  void WriteEmptyLine();
  // Colour 0-15; anything else throws OutOfRangeError before any console call.
  void SetForegroundColor(int color);
  void ResetColor();
  // Reads through the next line end (CR, LF or CR LF) and drops what it read. True when a line,
  // or text before the end of input, was read; false when input was already at its end.
  // Returns at a CR without waiting for more input.
  bool ReadLine();

 private:
  // Characters that pass through the output buffer between two WriteFile calls.
  static constexpr size_t OutputBufferChars = 256;
  // Bytes asked of ReadFile at a time.
  static constexpr uint32_t InputBufferBytes = 4096;

  // The text and CR LF.
  void Write(std::u16string_view text);
  bool OpenOutput();
  void Emit(std::u16string_view chars, char16_t& heldHighSurrogate);
  std::string Encode(std::u16string_view chars);

  std::optional<uint16_t> ReadAttributes(ConsoleHandle output);

  bool OpenInput();
  bool FillInput();

  ConsoleApi& api_;

  bool outputOpened_ = false;
  ConsoleHandle output_ = 0;  // 0 when every write is dropped
  uint32_t outputCodePage_ = 0;

  std::optional<uint8_t> defaultColors_;

  bool inputOpened_ = false;
  ConsoleHandle input_ = 0;  // 0 when there is no input
  std::array<char, InputBufferBytes> inputBuffer_{};
  size_t inputLength_ = 0;
  size_t inputPosition_ = 0;
  // The last line ended at a CR that was the last byte read: a LF that comes next belongs to it.
  bool lineFeedAfterCr_ = false;
};

}  // namespace zandrel
