/*
 * Owns one descriptor, can be moved but not copied, and closes it when replaced or destroyed; -1
 * means none is held.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace zandrel::posix {

// An open file descriptor, closed when its owner goes.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  // A self-move does nothing; otherwise the held descriptor is closed before taking the other's,
  // which is left at -1.
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~FileDescriptor() { Reset(); }

  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
};

}  // namespace zandrel::posix
