#include "platform/os/EmergencyConsole.h"

#include <windows.h>

namespace zandrel {

void EmergencyConsole::WriteError(std::string_view text) noexcept {
  const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written == 0) {
      return;
    }
    text.remove_prefix(written);
  }
}

void EmergencyConsole::ReadLine() noexcept {
  const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  // A byte at a time: nothing past the line's end is taken from a shared input.
  char c = 0;
  DWORD got = 0;
  while (ReadFile(handle, &c, 1, &got, nullptr) && got == 1 && c != '\n' && c != '\r') {
  }
}

}  // namespace zandrel
