/*
 * Maps console and file calls onto the standard POSIX descriptors. Descriptor rejects handles out
 * of range and maps the rest back with DescriptorOf. Terminal additionally requires the cached
 * isatty result from Facts. Reads and writes retry on EINTR and wait in poll on a non-blocking
 * descriptor. Failures store a Windows error in lastError_, which GetLastError reports. Colours go
 * out as ANSI SGR sequences, and the last attribute set is remembered for
 * GetConsoleScreenBufferInfo.
 */
#include "platform/posix/PosixConsoleApi.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <string>

#include "platform/os/WindowsError.h"
#include "platform/runtime/Utf.h"

namespace zandrel {

namespace {

uint32_t WindowsErrorOf(int error) {
  switch (error) {
    case EPIPE:
      return WindowsError::NoData;
    case EBADF:
      return WindowsError::InvalidHandle;
    case EACCES:
    case EPERM:
    case EISDIR:
      return WindowsError::AccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return WindowsError::DiskFull;
    case ENOMEM:
      return WindowsError::NotEnoughMemory;
    case EINVAL:
    case EFAULT:
      return WindowsError::InvalidParameter;
    case EIO:
    case ENXIO:
      return WindowsError::IoDevice;
    default:
      return WindowsError::GenFailure;
  }
}

// The stand-in's ANSI and OEM code pages are UTF-8 as well.
bool IsUtf8(uint32_t codePage) {
  return codePage == ConsoleApi::Utf8CodePage || codePage == 0 || codePage == 1;
}

template <typename Unit>
int Deliver(const std::basic_string<Unit>& result, Unit* out, int outSize, uint32_t& lastError) {
  const int length = static_cast<int>(result.size());
  // An outSize of 0 asks only for the size needed, in code units, and writes nothing.
  if (outSize == 0) return length;
  if (length > outSize) {
    lastError = WindowsError::InsufficientBuffer;
    return 0;
  }
  std::copy(result.begin(), result.end(), out);
  return length;
}

// The SGR sequence of a console attribute's foreground colour. Console colours count blue,
// green, red, intensity from the low bit; ANSI counts red, green, blue.
std::string ColorSequence(uint16_t attributes) {
  // Grey on black, the default, resets the foreground to the terminal's own colour instead of a
  // fixed grey.
  if ((attributes & 0xFF) == 0x07) return "\x1b[39m";
  const int color = attributes & 0x0F;
  // Swaps the blue and red bits: console 1 (blue) becomes ANSI 4, console 4 (red) becomes 1, and
  // green stays 2. For example, 0x0C is bright red: ansi 1 with intensity set, so 90 + 1 gives
  // ESC[91m.
  const int ansi = ((color & 1) << 2) | (color & 2) | ((color & 4) >> 2);
  return "\x1b[" + std::to_string(((color & 8) != 0 ? 90 : 30) + ansi) + "m";
}

}  // namespace

// Ignoring SIGPIPE makes a write to a closed pipe fail with EPIPE, reported as NoData, instead of
// ending the process.
PosixConsoleApi::PosixConsoleApi() {
  ::signal(SIGPIPE, SIG_IGN);
}

ConsoleHandle PosixConsoleApi::GetStdHandle(int32_t which) {
  int fd = -1;
  switch (which) {
    case StdInputHandle:
      fd = STDIN_FILENO;
      break;
    case StdOutputHandle:
      fd = STDOUT_FILENO;
      break;
    case StdErrorHandle:
      fd = STDERR_FILENO;
      break;
    default:
      lastError_ = WindowsError::InvalidHandle;
      return InvalidHandle;
  }
  // A closed standard descriptor gives handle 0, not InvalidHandle, and sets no error.
  return Facts(fd).open ? HandleOf(fd) : 0;
}

uint32_t PosixConsoleApi::GetConsoleOutputCP() {
  return Utf8CodePage;
}

int PosixConsoleApi::WideCharToMultiByte(uint32_t codePage, uint32_t /*flags*/,
                                         const char16_t* text, int length, char* out, int outSize) {
  if (!IsUtf8(codePage) || text == nullptr || outSize < 0 || (outSize > 0 && out == nullptr)) {
    lastError_ = WindowsError::InvalidParameter;
    return 0;
  }
  // -1: the text ends at its NUL, which is converted too.
  const std::u16string_view units =
      length < 0 ? std::u16string_view(text, std::char_traits<char16_t>::length(text) + 1)
                 : std::u16string_view(text, static_cast<size_t>(length));
  // The count is in UTF-8 bytes. For example, u"é" with length -1 gives 3: two bytes for é and one
  // for the NUL.
  return Deliver(Utf16ToUtf8(units), out, outSize, lastError_);
}

const PosixConsoleApi::DescriptorFacts& PosixConsoleApi::Facts(int fd) {
  // Facts are probed once per descriptor and cached. A descriptor that is closed or reopened later
  // keeps its first result.
  const auto [entry, isNew] = facts_.try_emplace(fd);
  if (isNew) {
    entry->second.open = ::fcntl(fd, F_GETFD) != -1;
    entry->second.terminal = entry->second.open && ::isatty(fd);
  }
  return entry->second;
}

int PosixConsoleApi::Descriptor(ConsoleHandle handle) {
  // Handles below HandleBias, or too far above it to give an int descriptor, are rejected.
  if (handle < HandleBias || handle - HandleBias > std::numeric_limits<int>::max()) {
    lastError_ = WindowsError::InvalidHandle;
    return -1;
  }
  return DescriptorOf(handle);
}

int PosixConsoleApi::Terminal(ConsoleHandle handle) {
  const int fd = Descriptor(handle);
  if (fd < 0) return -1;
  if (!Facts(fd).terminal) {
    lastError_ = WindowsError::InvalidHandle;
    return -1;
  }
  return fd;
}

bool PosixConsoleApi::Fail(uint32_t error) {
  lastError_ = error;
  return false;
}

// write() may take less than it is given (pipes, terminals, signals); WriteFile takes all.
bool PosixConsoleApi::WriteAll(int fd, const char* bytes, size_t size, uint32_t* written) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0) {
      // EINTR retries the same write. EAGAIN on a non-blocking descriptor waits, with no timeout,
      // until it can be written.
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{fd, POLLOUT, 0};
        ::poll(&ready, 1, -1);
        continue;
      }
      const int error = errno;
      // On failure, the bytes already written are still reported.
      if (written != nullptr) *written = static_cast<uint32_t>(done);
      // A descriptor that is open but not for writing is a handle without write access.
      return Fail(error == EBADF && ::fcntl(fd, F_GETFD) != -1 ? WindowsError::AccessDenied
                                                               : WindowsErrorOf(error));
    }
    done += static_cast<size_t>(n);
  }
  if (written != nullptr) *written = static_cast<uint32_t>(done);
  return true;
}

bool PosixConsoleApi::WriteFile(ConsoleHandle handle, const void* bytes, uint32_t size,
                                uint32_t* written) {
  if (written != nullptr) *written = 0;
  const int fd = Descriptor(handle);
  if (fd < 0) return false;
  // Windows succeeds with nothing written when the handle may be written; write() would hand
  // the empty write to the device, and some refuse even that (/dev/full: ENOSPC).
  if (size == 0) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1) return Fail(WindowsError::InvalidHandle);
    return (flags & O_ACCMODE) == O_RDONLY ? Fail(WindowsError::AccessDenied) : true;
  }
  return WriteAll(fd, static_cast<const char*>(bytes), size, written);
}

bool PosixConsoleApi::ReadFile(ConsoleHandle handle, void* buffer, uint32_t size, uint32_t* read) {
  if (read != nullptr) *read = 0;
  const int fd = Descriptor(handle);
  if (fd < 0) return false;
  while (true) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) {
      // A read of 0 bytes is end of file. It is returned as success with *read set to 0.
      if (read != nullptr) *read = static_cast<uint32_t>(n);
      return true;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd ready{fd, POLLIN, 0};
      ::poll(&ready, 1, -1);
      continue;
    }
    const int error = errno;
    // A descriptor that is open but not for reading is a handle without read access.
    return Fail(error == EBADF && ::fcntl(fd, F_GETFD) != -1 ? WindowsError::AccessDenied
                                                             : WindowsErrorOf(error));
  }
}

bool PosixConsoleApi::GetConsoleScreenBufferInfo(ConsoleHandle handle, uint16_t* attributes) {
  if (Terminal(handle) < 0) return false;
  *attributes = attributes_;
  return true;
}

bool PosixConsoleApi::SetConsoleTextAttribute(ConsoleHandle handle, uint16_t attributes) {
  const int fd = Terminal(handle);
  if (fd < 0) return false;
  const std::string sequence = ColorSequence(attributes);
  // The attribute is kept only when the whole sequence was written, so a failed write leaves the
  // old one.
  if (!WriteAll(fd, sequence.data(), sequence.size(), nullptr)) return false;
  attributes_ = attributes;
  return true;
}

uint32_t PosixConsoleApi::GetLastError() {
  return lastError_;
}

}  // namespace zandrel
