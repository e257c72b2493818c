#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ConsoleApi.h"

namespace zandrel {

// The tool's whole user interface: lines out on standard output in the console output code
// page, the foreground colour, and one line in.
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
  std::optional<std::u16string> ReadLine();

 private:
  ConsoleApi& api_;
  // (members are the implementer's)
};

}  // namespace zandrel
