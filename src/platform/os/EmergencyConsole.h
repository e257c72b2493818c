#pragma once

#include <string_view>

namespace zandrel {

// Standard error and input when the run could not set up its own console: for a failure before
// the main flow (memory ran out while the platform was set up or the arguments converted). It
// allocates nothing, and the text is ASCII, the same bytes in every console code page.
class EmergencyConsole {
 public:
  // Writes the text on standard error as it stands; a failure to write is ignored.
  static void WriteError(std::string_view text) noexcept;
  // Reads standard input through the end of a line (CR, LF or CR LF) or of the input.
  static void ReadLine() noexcept;
};

}  // namespace zandrel
