#include "platform/posix/EventLogDirectory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace zandrel::posix {

std::optional<std::filesystem::path> EventLogDirectory() {
  const char* value = std::getenv(EventLogDirectoryVariable);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

int ReadEventLogDirectoryFile(std::string_view fileName, std::string& bytes) {
  auto directory = EventLogDirectory();
  if (!directory) return ENOENT;
  int fd = open((*directory / fileName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  bytes.clear();
  char chunk[65536];
  int error = 0;
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got > 0) {
      bytes.append(chunk, static_cast<size_t>(got));
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      error = errno;
      break;
    }
  }
  close(fd);
  return error;
}

}  // namespace zandrel::posix
