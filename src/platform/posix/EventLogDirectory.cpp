/*
 * Locates files in the event-log directory named by an environment variable, opens and reads them,
 * and records FileStamps. A stamp holds the path, any errno, and the stat identity and times, so
 * two stamps compare equal only when the same file looks unchanged.
 * OpenAndStampEventLogDirectoryFile takes the status from the open descriptor, so the stamp
 * describes the very file that is read.
 */
#include "platform/posix/EventLogDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace zandrel::posix {

std::optional<std::filesystem::path> EventLogDirectory() {
  const char* value = std::getenv(EventLogDirectoryVariable);
  // An unset variable and an empty one both mean there is no directory, which the openers report
  // as ENOENT.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

int OpenEventLogDirectoryFile(std::string_view fileName, FileDescriptor& file) {
  auto directory = EventLogDirectory();
  if (!directory) return ENOENT;
  FileDescriptor opened(open((*directory / fileName).c_str(), O_RDONLY | O_CLOEXEC));
  // errno still holds open's failure, and file is left as it was.
  if (!opened) return errno;
  file = std::move(opened);
  return 0;
}

// Keeps reading past short reads and EINTR, so a total below count means the end of the file was
// reached; any other read error gives -1.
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

// Two failed stamps with the same path and errno are also equal, since their status fields stay as
// a fresh FileStamp has them.
bool FileStamp::operator==(const FileStamp& other) const {
  return path == other.path && error == other.error && type == other.type &&
         device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
         changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

namespace {

void SetStatus(FileStamp& stamp, const struct stat& status) {
  stamp.type = status.st_mode & S_IFMT;
  stamp.device = status.st_dev;
  stamp.inode = status.st_ino;
  stamp.size = status.st_size;
  stamp.modified = status.st_mtim;
  stamp.changed = status.st_ctim;
}

}  // namespace

FileStamp StampEventLogDirectoryFile(std::string_view fileName) {
  FileStamp stamp;
  auto directory = EventLogDirectory();
  if (!directory) return stamp;
  stamp.path = *directory / fileName;
  struct stat status {};
  // stat follows links, so the stamp describes the link's target.
  if (stat(stamp.path.c_str(), &status) != 0) {
    stamp.error = errno;
    return stamp;
  }
  SetStatus(stamp, status);
  return stamp;
}

int OpenAndStampEventLogDirectoryFile(std::string_view fileName, FileDescriptor& file,
                                      FileStamp& stamp) {
  // The stamp is cleared first so that no field of an earlier stamp survives a failure.
  stamp = FileStamp{};
  auto directory = EventLogDirectory();
  if (!directory) return ENOENT;
  stamp.path = *directory / fileName;
  // Without O_NONBLOCK a FIFO would hold the open until a writer comes; reads of a regular file
  // do not heed it.
  FileDescriptor opened(open(stamp.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  // errno comes from whichever of open and fstat failed.
  if (!opened || fstat(opened.Get(), &status) != 0) {
    stamp.error = errno;
    return stamp.error;
  }
  SetStatus(stamp, status);
  // file is replaced only on success.
  file = std::move(opened);
  return 0;
}

}  // namespace zandrel::posix
