#include "platform/posix/EventLogDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace zandrel::posix {

std::optional<std::filesystem::path> EventLogDirectory() {
  const char* value = std::getenv(EventLogDirectoryVariable);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

int OpenEventLogDirectoryFile(std::string_view fileName, FileDescriptor& file) {
  auto directory = EventLogDirectory();
  if (!directory) return ENOENT;
  FileDescriptor opened(open((*directory / fileName).c_str(), O_RDONLY | O_CLOEXEC));
  if (!opened) return errno;
  file = std::move(opened);
  return 0;
}

ssize_t ReadFully(int fd, char* bytes, size_t count) {
  size_t total = 0;
  while (total < count) {
    ssize_t got = read(fd, bytes + total, count - total);
    if (got > 0) {
      total += static_cast<size_t>(got);
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      return -1;
    }
  }
  return static_cast<ssize_t>(total);
}

bool FileStamp::operator==(const FileStamp& other) const {
  return path == other.path && error == other.error && device == other.device &&
         inode == other.inode && size == other.size && modified.tv_sec == other.modified.tv_sec &&
         modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
         changed.tv_nsec == other.changed.tv_nsec;
}

FileStamp StampEventLogDirectoryFile(std::string_view fileName) {
  FileStamp stamp;
  auto directory = EventLogDirectory();
  if (!directory) return stamp;
  stamp.path = *directory / fileName;
  struct stat status {};
  if (stat(stamp.path.c_str(), &status) != 0) {
    stamp.error = errno;
    return stamp;
  }
  stamp.device = status.st_dev;
  stamp.inode = status.st_ino;
  stamp.size = status.st_size;
  stamp.modified = status.st_mtim;
  stamp.changed = status.st_ctim;
  return stamp;
}

int ReadEventLogDirectoryFile(std::string_view fileName, std::string& bytes) {
  FileDescriptor file;
  if (int error = OpenEventLogDirectoryFile(fileName, file)) return error;
  bytes.clear();
  // The size is only a hint: the file may grow or shrink while it is read.
  struct stat status {};
  size_t step = 65536;
  if (fstat(file.Get(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    step = static_cast<size_t>(status.st_size) + 1;
  }
  for (;;) {
    size_t used = bytes.size();
    bytes.resize(used + step);
    ssize_t got = ReadFully(file.Get(), bytes.data() + used, step);
    if (got < 0) {
      int error = errno;
      bytes.clear();
      return error;
    }
    bytes.resize(used + static_cast<size_t>(got));
    if (static_cast<size_t>(got) < step) return 0;
    step = 65536;
  }
}

}  // namespace zandrel::posix
