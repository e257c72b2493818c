#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/posix/FileDescriptor.h"

namespace zandrel::posix {

// An XML file's text as UTF-8, read piece by piece. The encoding is told by the first bytes as
// XML tells it: a UTF-8 or UTF-16 byte-order mark, or "<?" written in UTF-16 without one;
// anything else is read as UTF-8. UTF-16 text is converted as it is read (an unpaired surrogate
// becomes U+FFFD); a UTF-8 byte-order mark is dropped.
class XmlTextStream {
 public:
  explicit XmlTextStream(FileDescriptor file);

  // Reads up to `capacity` bytes of text (at least 4) into `text`; 0 at the end of the file,
  // and after a failed read, which Failed() then tells.
  size_t Read(char* text, size_t capacity);
  bool Failed() const { return failed_; }

 private:
  enum class Encoding { Unknown, Utf8, Utf16Le, Utf16Be };

  // Fills the raw buffer's free space from the file; false when nothing more came.
  bool ReadRaw();
  void DetectEncoding();
  size_t ConvertUtf16(char* text, size_t capacity);

  FileDescriptor file_;
  Encoding encoding_ = Encoding::Unknown;
  bool ended_ = false;  // at the end of the file, or after a failed read
  bool failed_ = false;
  // Bytes read but not yet converted (UTF-16 only, and the first bytes while the encoding is
  // being told).
  std::unique_ptr<char[]> raw_;
  size_t rawBegin_ = 0;
  size_t rawEnd_ = 0;
  char16_t pendingHigh_ = 0;  // a high surrogate waiting for its low half
};

}  // namespace zandrel::posix
