#include "platform/os/EmergencyConsole.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace zandrel {

void EmergencyConsole::WriteError(std::string_view text) noexcept {
  // A closed pipe gives an error, not the signal, as for every other write of the program.
  std::signal(SIGPIPE, SIG_IGN);
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<size_t>(written));
  }
}

void EmergencyConsole::ReadLine() noexcept {
  // A byte at a time: nothing past the line's end is taken from a shared input.
  char c = 0;
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || c == '\n' || c == '\r') return;
  }
}

}  // namespace zandrel
