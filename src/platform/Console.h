#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ConsoleApi.h"

namespace zandrel {

// The tool's whole user interface: lines out on standard output in the console output code
// page, the foreground colour, and one line in.
//
// Output opens at the first write: a missing standard output, or one that refuses a
// zero-length write, drops every later write silently. Text goes out through a 256-character
// buffer, so a long line takes several WriteFile calls. A closed pipe (109, 232, 233) drops the
// text silently; any other write or read error throws IoError with its code. Input opens at
// the first read and is buffered in blocks of 4096 bytes.
class Console {
 public:
  explicit Console(ConsoleApi& api);

  // The text and CR LF; the bytes reach the handle before the call returns.
  void WriteLine(std::u16string_view text);
  void WriteEmptyLine();
  // Colour 0-15; anything else throws OutOfRangeError before any console call.
  void SetForegroundColor(int color);
  void ResetColor();
  // Up to the first CR, LF or CR LF, or the end of input; nothing when input is at its end.
  // Returns at a CR without waiting for more input.
  std::optional<std::u16string> ReadLine();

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
  std::u16string Decode(const std::string& bytes);

  ConsoleApi& api_;

  bool outputOpened_ = false;
  ConsoleHandle output_ = 0;  // 0 when every write is dropped
  uint32_t outputCodePage_ = 0;

  std::optional<uint8_t> defaultColors_;

  bool inputOpened_ = false;
  ConsoleHandle input_ = 0;  // 0 when there is no input
  uint32_t inputCodePage_ = 0;
  std::string inputBuffer_;
  size_t inputPosition_ = 0;
  // The last line ended at a CR that was the last byte read: a LF that comes next belongs to it.
  bool lineFeedAfterCr_ = false;
};

}  // namespace zandrel
