#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/FileDescriptor.h"

namespace zandrel::posix {

// The environment variable naming the directory that stands in for the machine's event logs
// and account database.
constexpr const char* EventLogDirectoryVariable = "ZANDREL_EVENTLOG_DIR";

// The directory the variable names; none when it is unset or empty.
std::optional<std::filesystem::path> EventLogDirectory();

// Opens the file of that name in the directory for reading. Gives 0, or the errno of the failure
// (ENOENT also when there is no directory).
int OpenEventLogDirectoryFile(std::string_view fileName, FileDescriptor& file);

// Reads from the descriptor until its end, or until `count` bytes; gives the bytes read, or -1
// with errno set. Interrupted reads are resumed.
ssize_t ReadFully(int fd, char* bytes, size_t count);

// What tells one state of a file of the directory from another: where it is, which file it is
// and of what kind, its size and its times of change.
struct FileStamp {
  std::string path;  // empty when there is no directory
  int error = 0;     // the errno of the failed stat or open, or 0
  mode_t type = 0;   // the S_IFMT bits of the mode
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  bool operator==(const FileStamp& other) const;
};

// The stamp of the file of that name in the directory, links followed, without opening it.
FileStamp StampEventLogDirectoryFile(std::string_view fileName);

// Opens the file of that name in the directory for reading, whatever its kind, without waiting
// (a FIFO opens at once), and gives in `stamp` the stamp of the very file opened. Gives 0, or
// the errno of the failure (ENOENT also when there is no directory), which the stamp holds too.
int OpenAndStampEventLogDirectoryFile(std::string_view fileName, FileDescriptor& file,
                                      FileStamp& stamp);

}  // namespace zandrel::posix
